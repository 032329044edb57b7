/*
 * Drives small worlds through spawning, play, ticking, level changes and teardown, and compares
 * what happened with an expected order. Logging actors and their components write their events to
 * a log held by a subsystem of their world, and the tests read it back whole or filtered by name.
 * The log keeps growing, so a test clears it just before the step it examines, and copies it out
 * when the world itself is about to go. Hooks on the actors and delegates on the world let a test
 * act or take notes in the middle of a frame.
 */
#include "SceneTestHelpers.h"

#include "Engine.h"
#include "Level.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
// With no level given, the override stays null and the actor lands in the persistent level, as the
// path of "Portal" below shows.
ALoggingActor* SpawnLogging(UWorld* World, const char* Name, ULevel* Level = nullptr)
{
    FActorSpawnParameters Params;
    Params.Name = FName(Name);
    Params.OverrideLevel = Level;
    return World->SpawnActor<ALoggingActor>(ALoggingActor::StaticClass(), FTransform::Identity, Params);
}
} // namespace

TEST(WorldTest, PathsJoinMapPackageWorldLevelAndActor)
{
    FSceneTestWorld World(false);
    ALoggingActor* Actor = SpawnLogging(World.World, "Portal");
    EXPECT_EQ(World->GetPathName(), FString("/Game/Maps/SceneTest.SceneTest"));
    EXPECT_EQ(World->PersistentLevel->GetPathName(),
              FString("/Game/Maps/SceneTest.SceneTest:PersistentLevel"));
    EXPECT_EQ(Actor->GetPathName(), FString("/Game/Maps/SceneTest.SceneTest:PersistentLevel.Portal"));
    EXPECT_EQ(Actor->GetWorld(), World.World);
    // A component finds its world through its owner, so actor and component must agree; the
    // context lookup after this takes the same component.
    EXPECT_EQ(Actor->Comp->GetWorld(), World.World);
    EXPECT_EQ(GetWorldFromContextObject(Actor->Comp), World.World);
    EXPECT_EQ(GetWorldFromContextObject(nullptr), nullptr);
    EXPECT_EQ(GetWorldFromContextObject(GetTransientPackage()), nullptr) << "quietly null outside a world";
    EXPECT_TRUE(UWorld::GetAllWorlds().Contains(World.World));

    UWorld* Client = UWorld::CreateWorld(EWorldType::PIE, FName("SceneTest"), FString("M1_"));
    // The prefix changes the package name and leaves the world object's name alone: "M1_" and
    // "SceneTest" give the package M1_SceneTest holding a world still called SceneTest.
    EXPECT_EQ(Client->GetPathName(), FString("/Game/Maps/M1_SceneTest.SceneTest"));
    // This world was created directly, not through FSceneTestWorld, so the test has to destroy it
    // itself.
    Client->DestroyWorld();
}

TEST(WorldTest, GameWorldTypes)
{
    const std::pair<EWorldType::Type, bool> Cases[] = {
        {EWorldType::Game, true},     {EWorldType::PIE, true},   {EWorldType::GamePreview, true},
        {EWorldType::Editor, false},  {EWorldType::None, false}, {EWorldType::EditorPreview, false},
        {EWorldType::Inactive, false}};
    for (const auto& [Type, bGame] : Cases)
    {
        // The type is fixed when the world is created, so each case builds a new one; play is
        // never begun because only the type matters here.
        FSceneTestWorld World(false, Type);
        EXPECT_EQ(World->IsGameWorld(), bGame) << int(Type);
    }
}

TEST(WorldTest, PlacedActorsBeginWithTheWorldAndSpawnedOnesAtOnceInitializingComponentsFirst)
{
    FSceneTestWorld World(false);
    SpawnLogging(World.World, "Placed");
    EXPECT_THAT(World.Log(), ElementsAre("Placed:Construct")) << "no play before the world begins";

    World->BeginPlay();
    SpawnLogging(World.World, "Spawned");
    // The log was not cleared after the first check, so the list covers both actors. Within each
    // actor the component is initialized and begins play before the actor's own BeginPlay is
    // logged.
    EXPECT_THAT(World.Log(),
                ElementsAre("Placed:Construct", "Placed.Comp:Initialize", "Placed.Comp:BeginPlay",
                            "Placed:BeginPlay", "Spawned:Construct", "Spawned.Comp:Initialize",
                            "Spawned.Comp:BeginPlay", "Spawned:BeginPlay"));

    // Cleared first, so that a repeated event would be the only thing in the log.
    World.Log().clear();
    World->BeginPlay(); // a second call does nothing
    EXPECT_TRUE(World.Log().empty());
}

TEST(WorldTest, DeferredSpawnRunsConstructionAndPlayAtFinishSpawning)
{
    FSceneTestWorld World;
    FActorSpawnParameters Params;
    Params.Name = FName("Deferred");
    Params.bDeferConstruction = true;
    // The transform pointer may be null here because FinishSpawning supplies the transform. Until
    // then the actor exists but has run neither construction nor play, even though its world is
    // already playing.
    AActor* Actor = World->SpawnActor(ALoggingActor::StaticClass(), nullptr, Params);
    EXPECT_TRUE(World.Log().empty());
    EXPECT_FALSE(Actor->HasActorBegunPlay());
    Actor->FinishSpawning(FTransform::Identity);
    EXPECT_THAT(World.Log(), ElementsAre("Deferred:Construct", "Deferred.Comp:Initialize",
                                         "Deferred.Comp:BeginPlay", "Deferred:BeginPlay"));
    // Both refusals come back as a null result, so callers have to check what SpawnActor returns.
    EXPECT_EQ(World->SpawnActor(nullptr), nullptr);
    EXPECT_EQ(World->SpawnActor(UBoxComponent::StaticClass()), nullptr) << "not an actor class";
}

TEST(WorldTest, DestroyInsideCallbacksIsSafeAndGarbageGoesAtFrameEnd)
{
    FSceneTestWorld World;
    ALoggingActor* First = SpawnLogging(World.World, "First");
    ALoggingActor* Second = SpawnLogging(World.World, "Second");
    ALoggingActor* Third = SpawnLogging(World.World, "Third");
    // A weak pointer can tell whether Second is gone without keeping it in memory.
    TWeakObjectPtr<AActor> WeakSecond(Second);
    // First destroys itself and Second (which ticks later in the frame) and spawns a newcomer.
    First->OnTickHook = [&](ALoggingActor* Self, float)
    {
        EXPECT_TRUE(Self->Destroy());
        // The object is still in memory at this point, since collection waits for the end of the
        // frame, so the call can be made and answers false.
        EXPECT_FALSE(Self->Destroy()) << "a second destroy is refused";
        Second->Destroy();
        SpawnLogging(World.World, "Newcomer");
    };
    // Drops the spawn events, so the filters below see just what this frame produced.
    World.Log().clear();
    // The frame removes two actors with their components and adds one actor with its component, so
    // the count must end lower even with the newcomer included.
    const int32 LiveBefore = GetNumLiveObjects();
    World->Tick(0.1f);

    const std::vector<std::string> Ticks = World->GetSubsystem<USceneTestLog>()->Filter("Third");
    // Third is the control: it ticks normally although the set of actors changed earlier in the
    // same tick step.
    EXPECT_THAT(Ticks, ElementsAre("Third:Tick", "Third.Comp:Tick"));
    const std::vector<std::string> Ends = World->GetSubsystem<USceneTestLog>()->Filter("Second");
    EXPECT_THAT(Ends, ElementsAre("Second:EndPlay:Destroyed", "Second.Comp:EndPlay:Destroyed"))
        << "a destroyed actor never ticks again, even later in the same frame";
    EXPECT_TRUE(World->GetSubsystem<USceneTestLog>()->Filter("Newcomer.Comp:Tick").empty())
        << "spawned during the tick step: ticks from the next frame";
    EXPECT_FALSE(WeakSecond.IsValid());
    EXPECT_LT(GetNumLiveObjects(), LiveBefore) << "destroyed actors and their components were collected";

    TArray<AActor*> Actors;
    World->GetActorsOfClass(ALoggingActor::StaticClass(), Actors);
    ASSERT_EQ(Actors.Num(), 2);
    // The remaining actors come back in spawn order, with the newcomer last.
    EXPECT_EQ(Actors[0], Third);
    EXPECT_EQ(NameOf(Actors[1]), "Newcomer");

    World.Log().clear();
    World->Tick(0.1f);
    EXPECT_THAT(World->GetSubsystem<USceneTestLog>()->Filter("Newcomer"),
                ElementsAre("Newcomer:Tick", "Newcomer.Comp:Tick"));
}

TEST(WorldTest, DestroyDuringBeginPlayEndsPlayOnce)
{
    FSceneTestWorld World(false);
    ALoggingActor* Actor = SpawnLogging(World.World, "Doomed");
    // Destroys the actor from within its own BeginPlay, when its component has already begun play
    // and the world's BeginPlay is still running.
    Actor->OnBeginPlayHook = [](ALoggingActor* Self) { Self->Destroy(); };
    World->BeginPlay();
    World->Tick(0.1f);
    // Actor and component each end play once. The tick afterwards adds neither a tick event nor a
    // second EndPlay.
    EXPECT_THAT(World.Log(),
                ElementsAre("Doomed:Construct", "Doomed.Comp:Initialize", "Doomed.Comp:BeginPlay",
                            "Doomed:BeginPlay", "Doomed:EndPlay:Destroyed", "Doomed.Comp:EndPlay:Destroyed"));
}

TEST(WorldTest, DestroyWorldEndsPlayWithQuitOrEndPlayInEditor)
{
    const std::pair<EWorldType::Type, const char*> Cases[] = {{EWorldType::Game, "Quit"},
                                                              {EWorldType::PIE, "EndPlayInEditor"}};
    for (const auto& [Type, Reason] : Cases)
    {
        // Created without the FSceneTestWorld wrapper because DestroyWorld is the call being
        // tested.
        UWorld* World = UWorld::CreateWorld(Type, FName("Ending"));
        SpawnLogging(World, "Actor");
        World->BeginPlay();
        std::vector<std::string> Seen;
        // The log goes away with the world, so its lines are copied out while teardown is under
        // way. EndPlay has already run when this delegate fires, so the copy holds the reasons.
        World->OnWorldTearDown.AddLambda([&Seen](UWorld* W)
                                         { Seen = W->GetSubsystem<USceneTestLog>()->Lines; });
        TWeakObjectPtr<UWorld> Weak(World);
        World->DestroyWorld();
        EXPECT_THAT(Seen, ::testing::Contains(std::string("Actor:EndPlay:") + Reason));
        EXPECT_THAT(Seen, ::testing::Contains(std::string("Actor.Comp:EndPlay:") + Reason));
        EXPECT_FALSE(Weak.IsValid()) << "the world's objects are freed";
        EXPECT_EQ(FindPackage("/Game/Maps/Ending"), nullptr);
    }
}

TEST(WorldTest, FramePhasesRunInFrameOrderAroundTheTickStep)
{
    FSceneTestWorld World;
    ALoggingActor* Actor = SpawnLogging(World.World, "Ticker");
    std::vector<std::string> Order;
    // Builds a handler that records its phase as name@time/delta in tenths of a second. Adding 0.5
    // before the cast rounds instead of truncating, so a time of 0.5 and a step of 0.5 read
    // "@5/5".
    const auto Phase = [&Order](const char* Name)
    {
        return [&Order, Name](UWorld* W, float Delta)
        {
            Order.push_back(std::string(Name) + "@" + std::to_string(int(W->GetTimeSeconds() * 10 + 0.5)) +
                            "/" + std::to_string(int(Delta * 10 + 0.5)));
        };
    };
    World->OnNetworkReceive.AddLambda(Phase("Receive"));
    World->OnStreamingUpdate.AddLambda(Phase("Streaming"));
    World->OnPostTickFunctions.AddLambda(Phase("PostTick"));
    World->OnRender.AddLambda(Phase("Render"));
    World->OnNetworkSend.AddLambda(Phase("Send"));
    Actor->OnTickHook = [&Order](ALoggingActor*, float) { Order.push_back("Tick"); };
    TWeakObjectPtr<AActor> Doomed(SpawnLogging(World.World, "Doomed"));
    bool bStillInMemoryAtSend = false;
    // Get(true) also finds an object already marked as garbage. Doomed is marked before the frame
    // starts, so a plain Get would give null whether or not its memory had been collected.
    World->OnNetworkSend.AddLambda([&](UWorld*, float)
                                   { bStillInMemoryAtSend = Doomed.GetWeak().Get(true) != nullptr; });
    Doomed->Destroy();

    World->Tick(0.5f);
    // The world starts at time 0 and advances by 0.5 after the receive phase, hence "@0" for the
    // first entry and "@5" from streaming on. The delta is the same in each phase.
    EXPECT_THAT(Order,
                ElementsAre("Receive@0/5", "Streaming@5/5", "Tick", "PostTick@5/5", "Render@5/5", "Send@5/5"))
        << "network receive sees the old time; streaming and later see the advanced time";
    EXPECT_TRUE(bStillInMemoryAtSend) << "garbage is collected after the network send";
    EXPECT_EQ(Doomed.GetWeak().Get(true), nullptr);
}

TEST(WorldTest, AddedLevelsBeginPlayAndRemovedOnesEndPlayWithRemovedFromWorld)
{
    FSceneTestWorld World;
    UPackage* Package = CreatePackage("/Game/Maps/SceneTestCave");
    ULevel* Cave = NewObject<ULevel>(Package, ULevel::StaticClass(), FName("PersistentLevel"));
    // The level sits in its own package, not under the world, so the link to the world is set by
    // hand before anything is spawned into it.
    Cave->OwningWorld = World.World;
    ALoggingActor* Actor = SpawnLogging(World.World, "CaveActor", Cave);
    // The world is already playing, so the one thing holding this actor back is that its level has
    // not been added.
    EXPECT_FALSE(Actor->HasActorBegunPlay()) << "a level not yet in the world does not play";
    EXPECT_FALSE(Actor->Comp->IsRegistered());
    TArray<AActor*> Found;
    World->GetActorsOfClass(ALoggingActor::StaticClass(), Found);
    EXPECT_TRUE(Found.IsEmpty());

    World->AddLevelToWorld(Cave);
    EXPECT_TRUE(Actor->HasActorBegunPlay());
    World->GetActorsOfClass(ALoggingActor::StaticClass(), Found);
    EXPECT_EQ(Found, TArray<AActor*>{Actor});

    World->RemoveLevelFromWorld(Cave);
    // Removal takes the level's actors out of play and unregisters their components but does not
    // destroy them, which is what allows the level to be added again below.
    EXPECT_FALSE(Actor->HasActorBegunPlay());
    EXPECT_FALSE(Actor->Comp->IsRegistered());
    EXPECT_THAT(World->GetSubsystem<USceneTestLog>()->Filter("CaveActor:EndPlay"),
                ElementsAre("CaveActor:EndPlay:RemovedFromWorld"));
    World->AddLevelToWorld(Cave);
    EXPECT_TRUE(Actor->HasActorBegunPlay()) << "a level shown again plays again";
    // The level leaves the world before its package is given up for collection, so the world no
    // longer lists it.
    World->RemoveLevelFromWorld(Cave);
    Package->MarkAsGarbage();
}
