/*
 * Tests how streaming levels move between unloaded, loading, loaded and visible, and what the rest
 * of the world sees on the way. A test changes the requests on a ULevelStreamingDynamic and ticks
 * the world; the streaming subsystem then acts on them in its update, waiting out the loading time
 * first. A recorder keeps one ordered log of actor events and streaming events, where a streaming
 * entry has the form Event:name:state with the state at the moment of the event. Exact comparisons
 * against that log pin down the order as well as the absence of extra events. Flushing and
 * removing are the exceptions that take effect without waiting for a tick.
 */
#include "StreamingTestWorld.h"

#include "Engine/LevelBounds.h"
#include "Engine/LevelContentRegistry.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "Level.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Returns the first actor with that name, or null. A null level is accepted, so GetLoadedLevel()
// can be passed in directly even when nothing is loaded.
AActor* FindActor(ULevel* Level, const char* Name)
{
    if (!Level)
        return nullptr;
    for (AActor* Actor : Level->Actors)
    {
        if (Actor->GetName() == FString(Name))
            return Actor;
    }
    return nullptr;
}

/** Ends play by removing a streaming level, as a level's manager does when the game quits. */
class AStreamingRemover : public AActor
{
    DECLARE_CLASS(AStreamingRemover, AActor)
public:
    // Weak, so this actor does not keep the streaming level alive. If the pointer is empty,
    // EndPlay passes null, which RemoveStreamingLevel answers with false.
    TWeakObjectPtr<ULevelStreaming> Level;
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        // The base class ends play first; the removal then happens while the world is still in the
        // middle of its own teardown.
        AActor::EndPlay(Reason);
        ULevelStreamingSubsystem::Get(GetWorld())->RemoveStreamingLevel(Level.Get());
    }
};
} // namespace

IMPLEMENT_CLASS(AStreamingRemover, "/Script/StreamingTests")

TEST(StreamingLevelTest, LoadsAfterTheLoadingFramesThenShowsPlacedByTheLevelTransform)
{
    FStreamingTestWorld W;
    ULevelStreamingDynamic* Cave = W.AddCave(FTransform(FRotator(0, 90, 0), FVector(1000, 0, 0)));
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::Unloaded);
    EXPECT_EQ(W.Streaming()->GetStreamingLevels(), TArray<ULevelStreaming*>{Cave});
    EXPECT_EQ(Cave->GetWorldAssetPackageFName(), FName("/Game/StreamingTest/Cave_QML"));

    // The default wait is two frames. The first update starts the load and the next two count
    // towards the wait, so it is still loading after two ticks and completes on the third.
    W.Tick(2);
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::Loading);
    EXPECT_FALSE(Cave->IsLevelLoaded());
    EXPECT_THAT(W.Events(), IsEmpty());

    W.Tick();
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible);
    // Loading and showing happen in the same update, yet the Loaded handler still sees
    // LoadedNotVisible. Construction comes before Loaded and BeginPlay before Shown, so a handler
    // finds the actors already in the matching condition.
    EXPECT_THAT(W.Events(), ElementsAre("Rock:Construct", "Event:Loaded:LoadedNotVisible", "Rock:BeginPlay",
                                        "Event:Shown:LoadedVisible"));
    ULevel* Level = Cave->GetLoadedLevel();
    ASSERT_NE(Level, nullptr);
    EXPECT_EQ(Level, Cave->LoadedLevel);
    EXPECT_TRUE(Cave->IsLevelVisible());
    EXPECT_TRUE(W->GetLevels().Contains(Level));
    EXPECT_EQ(Level->GetWorld(), W.World);
    EXPECT_EQ(Level->GetPackage()->GetName(), FString("/Game/StreamingTest/Cave_QML"));
    EXPECT_EQ(Cave->GetWorldAsset().Get(), Level->GetOuter()) << "the world asset resolves once loaded";

    AActor* Rock = FindActor(Level, "Rock");
    ASSERT_NE(Rock, nullptr);
    EXPECT_EQ(Rock->GetPathName(), FString("/Game/StreamingTest/Cave_QML.Cave:PersistentLevel.Rock"));
    // Rock stands at (100, 0, 0) inside the level. A yaw of 90 turns that into (0, 100, 0), and
    // the level's offset of (1000, 0, 0) gives (1000, 100, 0).
    EXPECT_TRUE(Rock->GetActorLocation().Equals(FVector(1000, 100, 0), 1e-6));
    EXPECT_NEAR(Rock->GetActorRotation().Yaw, 90.0, 1e-6);
    EXPECT_TRUE(W->GetActors().Contains(Rock));
    EXPECT_EQ(Level->LevelBoundsActor.Get(), FindActor(Level, "Bounds"));
}

TEST(StreamingLevelTest, HideShowAndUnloadEndAndBeginPlayBeforeTheirEvents)
{
    FStreamingTestWorld W;
    ULevelStreamingDynamic* Cave = W.AddCave();
    W.Tick(3);
    ULevel* Level = Cave->GetLoadedLevel();
    // Taken once and kept through hiding and unloading, to tell a level that merely left the world
    // from one that was freed.
    TWeakObjectPtr<AActor> Rock = FindActor(Level, "Rock");
    W.ClearLog();

    Cave->SetShouldBeVisible(false);
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible)
        << "acted on in the update";
    W.Tick();
    EXPECT_THAT(W.Events(), ElementsAre("Rock:EndPlay:RemovedFromWorld", "Event:Hidden:LoadedNotVisible"));
    EXPECT_TRUE(Cave->IsLevelLoaded());
    EXPECT_FALSE(Cave->IsLevelVisible());
    EXPECT_FALSE(W->GetLevels().Contains(Level));
    EXPECT_FALSE(W->GetActors().Contains(Rock.Get()));
    EXPECT_TRUE(Rock.IsValid()) << "a hidden level keeps its actors";

    W.ClearLog();
    Cave->SetShouldBeVisible(true);
    W.Tick();
    // One tick is enough because the level stayed in memory. There is no Construct entry: the same
    // actor begins play a second time.
    EXPECT_THAT(W.Events(), ElementsAre("Rock:BeginPlay", "Event:Shown:LoadedVisible"));

    W.ClearLog();
    // The visibility request is left at true. Withdrawing the load is enough to hide the level as
    // well.
    Cave->SetShouldBeLoaded(false);
    W.Tick();
    EXPECT_THAT(W.Events(), ElementsAre("Rock:EndPlay:RemovedFromWorld", "Event:Hidden:LoadedNotVisible",
                                        "Event:Unloaded:Unloaded"))
        << "a visible level is hidden before it unloads, in one update";
    EXPECT_EQ(Cave->GetLoadedLevel(), nullptr);
    EXPECT_FALSE(Rock.IsValid());
    EXPECT_EQ(FindPackage("/Game/StreamingTest/Cave_QML"), nullptr) << "the package went with the level";

    W.ClearLog();
    Cave->SetShouldBeLoaded(true);
    // The unload discarded the content, so the full three ticks are needed again and a new Rock is
    // constructed.
    W.Tick(3);
    EXPECT_THAT(W.Events(), ElementsAre("Rock:Construct", "Event:Loaded:LoadedNotVisible", "Rock:BeginPlay",
                                        "Event:Shown:LoadedVisible"))
        << "the visibility request outlives the unload";
    // The new copy gets the plain name, with no number added, because the old package was freed
    // before this load.
    EXPECT_EQ(FindActor(Cave->GetLoadedLevel(), "Rock")->GetPathName(),
              FString("/Game/StreamingTest/Cave_QML.Cave:PersistentLevel.Rock"));
}

TEST(StreamingLevelTest, LoadedButNotVisibleLevelsStayOutOfPlay)
{
    FStreamingTestWorld W;
    ULevelStreamingDynamic* Cave = W.AddCave();
    Cave->SetShouldBeVisible(false);
    // Five ticks go well past the three that loading takes, so a late show would turn up in the
    // log.
    W.Tick(5);
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);
    // Construction belongs to loading and runs even for a level that is never shown; BeginPlay
    // waits for the level to enter the world.
    EXPECT_THAT(W.Events(), ElementsAre("Rock:Construct", "Event:Loaded:LoadedNotVisible"));
    EXPECT_FALSE(FindActor(Cave->GetLoadedLevel(), "Rock")->HasActorBegunPlay());
}

// One row of the loading time table: the two limits, the tick length, and the tick at which the
// level must be loaded.
struct FLoadingTimeCase
{
    // Becomes part of the generated test name, so it must be unique and made of letters and
    // digits.
    const char* Name;
    int32 Frames;
    double Seconds;
    bool bBlockOnLoad;
    // The rows with a limit in seconds use 0.25, which binary floating point holds exactly, so
    // sums such as 0.25 + 0.25 meet the 0.5 limit without rounding error.
    float DeltaSeconds;
    // Counts Tick calls from 1. The first call merely starts the load, so a wait of N frames ends
    // at tick N + 1.
    int32 LoadedAtTick;
};

class StreamingLoadingTimeTest : public ::testing::TestWithParam<FLoadingTimeCase>
{
};

TEST_P(StreamingLoadingTimeTest, LoadCompletesAtTheFirstUpdatePastBothLimits)
{
    const FLoadingTimeCase& Case = GetParam();
    FStreamingTestWorld W;
    W.Streaming()->LoadingFrames = Case.Frames;
    W.Streaming()->LoadingSeconds = Case.Seconds;
    ULevelStreamingDynamic* Cave = W.AddCave();
    Cave->bShouldBlockOnLoad = Case.bBlockOnLoad;
    int32 Ticks = 0;
    // The cap of 20 ends the loop if the level never loads; the count then differs from the
    // expected tick and the test fails instead of hanging.
    while (!Cave->IsLevelLoaded() && Ticks < 20)
    {
        // Read before each tick: nothing has run before the first one, and from then on the load
        // is pending until the loop ends.
        EXPECT_EQ(Cave->GetLevelStreamingState(),
                  Ticks == 0 ? ELevelStreamingState::Unloaded : ELevelStreamingState::Loading);
        W.Tick(1, Case.DeltaSeconds);
        ++Ticks;
    }
    EXPECT_EQ(Ticks, Case.LoadedAtTick);
}

// Time also counts from the tick after the start. At 0.25 per tick, 0.5 seconds are reached at
// tick 3 and 0.49 is passed at that same tick, while 0.51 needs one more and ends at 4. When both
// limits are set the later one decides: 4 frames end at tick 5 although 0.5 seconds were over at
// 3. A blocking load skips both and finishes in the first update.
INSTANTIATE_TEST_SUITE_P(
    Streaming, StreamingLoadingTimeTest,
    ::testing::Values(FLoadingTimeCase{"DefaultTwoFrames", 2, 0.0, false, 1.0f / 60.0f, 3},
                      FLoadingTimeCase{"NoDelay", 0, 0.0, false, 1.0f / 60.0f, 1},
                      FLoadingTimeCase{"FiveFrames", 5, 0.0, false, 1.0f / 60.0f, 6},
                      FLoadingTimeCase{"HalfSecond", 0, 0.5, false, 0.25f, 3},
                      FLoadingTimeCase{"JustUnderHalfSecond", 0, 0.49, false, 0.25f, 3},
                      FLoadingTimeCase{"JustOverHalfSecond", 0, 0.51, false, 0.25f, 4},
                      FLoadingTimeCase{"FramesOutlastSeconds", 4, 0.5, false, 0.25f, 5},
                      FLoadingTimeCase{"SecondsOutlastFrames", 1, 1.0, false, 0.25f, 5},
                      FLoadingTimeCase{"BlockingLoadIgnoresTheDelay", 5, 1.0, true, 0.25f, 1}),
    [](const ::testing::TestParamInfo<FLoadingTimeCase>& Info) { return std::string(Info.param.Name); });

TEST(StreamingLevelTest, LoadWithdrawnWhileLoadingEndsQuietlyAndRestartsTheWait)
{
    FStreamingTestWorld W;
    W.Streaming()->LoadingFrames = 4;
    ULevelStreamingDynamic* Cave = W.AddCave();
    // With four loading frames the level would be ready at tick 5, so after three ticks the load
    // is still pending when it is withdrawn.
    W.Tick(3);
    Cave->SetShouldBeLoaded(false);
    W.Tick();
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::Unloaded);
    EXPECT_THAT(W.Events(), IsEmpty());

    Cave->SetShouldBeLoaded(true);
    // Had the three earlier ticks counted, the load would be finished by now. Starting over, it
    // needs ticks 1 to 4 for the wait and completes on the fifth.
    W.Tick(4);
    EXPECT_FALSE(Cave->IsLevelLoaded()) << "a new request waits the whole loading time again";
    W.Tick();
    EXPECT_TRUE(Cave->IsLevelVisible());
}

TEST(StreamingLevelTest, FlushSettlesLevelsAtOnce)
{
    FStreamingTestWorld W;
    W.Streaming()->LoadingFrames = 100;
    ULevelStreamingDynamic* Cave = W.AddCave();
    // Waiting normally would take 101 ticks. The flush loads and shows the level within this call
    // and sends the same events in the same order as an ordinary update.
    W.Streaming()->FlushLevelStreaming();
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible);
    EXPECT_THAT(W.Events(), ElementsAre("Rock:Construct", "Event:Loaded:LoadedNotVisible", "Rock:BeginPlay",
                                        "Event:Shown:LoadedVisible"));
    Cave->SetShouldBeLoaded(false);
    Cave->SetShouldBeLoaded(true);
    // With a wait of 100 frames, a level that had really been unloaded would still be loading
    // after this tick, so finding it visible proves it was never touched.
    W.Tick();
    EXPECT_EQ(W.Streaming()->LoadingFrames, 100) << "flushing changes no setting";
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible)
        << "withdrawn and renewed between updates: nothing to do";
}

// --- Requests changed by handlers ---

TEST(StreamingLevelTest, RequestsMadeInsideAHandlerWaitForTheNextUpdate)
{
    FStreamingTestWorld W;
    // With no loading wait, each tick below can carry a level through a whole load or unload.
    W.Streaming()->LoadingFrames = 0;
    ULevelStreamingDynamic* Cave = W.AddCave();
    // The hook gets the bare event name, without the state that the log adds. The two requests
    // undo each other, so acting on them at once would send a single update round in circles:
    // shown, unloaded, loaded, shown again.
    W.Recorder->Hook = [Cave](const std::string& Event)
    {
        if (Event == "Shown")
            Cave->SetShouldBeLoaded(false);
        if (Event == "Unloaded")
            Cave->SetShouldBeLoaded(true);
    };
    W.Tick();
    EXPECT_THAT(W.Events(), ElementsAre("Rock:Construct", "Event:Loaded:LoadedNotVisible", "Rock:BeginPlay",
                                        "Event:Shown:LoadedVisible"));
    W.ClearLog();
    W.Tick();
    EXPECT_THAT(W.Events(), ElementsAre("Rock:EndPlay:RemovedFromWorld", "Event:Hidden:LoadedNotVisible",
                                        "Event:Unloaded:Unloaded"));
    W.ClearLog();
    // The request made by the Unloaded handler is already stored. Clearing the hook keeps the next
    // Shown event from asking for another unload.
    W.Recorder->Hook = nullptr;
    W.Tick();
    EXPECT_THAT(W.Events(), ElementsAre("Rock:Construct", "Event:Loaded:LoadedNotVisible", "Rock:BeginPlay",
                                        "Event:Shown:LoadedVisible"))
        << "the load asked for by the unloaded handler";
}

TEST(StreamingLevelTest, HiddenRequestedWhileLoadedStillShowsThisUpdateThenHides)
{
    FStreamingTestWorld W;
    W.Streaming()->LoadingFrames = 0;
    ULevelStreamingDynamic* Cave = W.AddCave();
    W.Recorder->Hook = [Cave](const std::string& Event)
    {
        if (Event == "Loaded")
            Cave->SetShouldBeVisible(false);
    };
    W.Tick();
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible);
    // The new request is stored at once even though the running update still finished by showing
    // the level. The next tick is the one that acts on it.
    EXPECT_FALSE(Cave->ShouldBeVisible());
    W.Tick();
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);
    EXPECT_EQ(W.Events().back(), "Event:Hidden:LoadedNotVisible");
}

TEST(StreamingLevelTest, RemovingTheLevelInsideItsLoadedHandlerStopsItQuietly)
{
    FStreamingTestWorld W;
    W.Streaming()->LoadingFrames = 0;
    ULevelStreamingDynamic* Cave = W.AddCave();
    ULevelStreamingSubsystem* Streaming = W.Streaming();
    W.Recorder->Hook = [Cave, Streaming](const std::string& Event)
    {
        if (Event == "Loaded")
        {
            // Unlike a changed request, a removal takes effect at once, even from inside the
            // handler. The running update must notice it and not go on to show the level.
            EXPECT_TRUE(Streaming->RemoveStreamingLevel(Cave));
        }
    };
    W.Tick();
    // The log stops at Loaded: Rock never begins play, so it has no play to end, and no Hidden or
    // Unloaded event follows.
    EXPECT_THAT(W.Events(), ElementsAre("Rock:Construct", "Event:Loaded:LoadedNotVisible"));
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::Removed);
    EXPECT_EQ(Cave->GetLoadedLevel(), nullptr);
    EXPECT_THAT(Streaming->GetStreamingLevels(), IsEmpty());
    // What is left is the persistent level.
    EXPECT_EQ(W->GetLevels().Num(), 1);
}

// --- The world's list ---

TEST(StreamingLevelTest, RemovingAVisibleLevelUnloadsItQuietlyAndForgetsIt)
{
    FStreamingTestWorld W;
    ULevelStreamingDynamic* Cave = W.AddCave();
    ULevelStreamingDynamic* Pending = W.AddCave(FTransform(FVector(0, 5000, 0)));
    // Gives the second level its own package name, so that both can be loaded side by side. The
    // world inside is still called Cave.
    Pending->SetWorldAsset(TSoftObjectPtr<UWorld>(FSoftObjectPath("/Game/StreamingTest/Cave2_QML.Cave")));
    W.Tick(3);
    W.ClearLog();

    Cave->AddToRoot(); // once forgotten, only this test holds it
    EXPECT_TRUE(W.Streaming()->RemoveStreamingLevel(Cave));
    // Pending holds a Rock of its own, which keeps playing; the single entry comes from the
    // removed level.
    EXPECT_THAT(W.Events(), ElementsAre("Rock:EndPlay:RemovedFromWorld")) << "no streaming events";
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::Removed);
    EXPECT_EQ(Cave->GetLoadedLevel(), nullptr);
    EXPECT_EQ(W.Streaming()->GetStreamingLevels(), TArray<ULevelStreaming*>{Pending});
    EXPECT_FALSE(W.Streaming()->RemoveStreamingLevel(Cave));
    EXPECT_FALSE(W.Streaming()->RemoveStreamingLevel(nullptr));
    // Three ticks would be enough to load Cave again if the subsystem still updated it.
    W.Tick(3);
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::Removed)
        << "a removed level is left alone";
    EXPECT_TRUE(Pending->IsLevelVisible());

    W.ClearLog();
    // The test makes no new requests here; those from before the removal still hold, so the level
    // loads and shows. It goes to the end of the list, behind Pending.
    W.Streaming()->AddStreamingLevel(Cave);
    W.Tick(3);
    EXPECT_TRUE(Cave->IsLevelVisible()) << "a removed level can be added again";
    EXPECT_EQ(W.Streaming()->GetStreamingLevels(), (TArray<ULevelStreaming*>{Pending, Cave}));
}

TEST(StreamingLevelTest, AddingKeepsOrderIgnoresRepeatsAndTakesInitialRequestsOnlyWithoutRequests)
{
    FStreamingTestWorld W;
    ULevelStreamingDynamic* First = NewObject<ULevelStreamingDynamic>(W.World);
    First->bInitiallyLoaded = true;
    ULevelStreamingDynamic* Second = NewObject<ULevelStreamingDynamic>(W.World);
    Second->bInitiallyLoaded = true;
    Second->bInitiallyVisible = true;
    // Asking for false counts as a request too, although it would leave the level as hidden as
    // before. It is made before the level is added, which is when the initial flags are looked at.
    Second->SetShouldBeVisible(false);
    W.Streaming()->AddStreamingLevel(First);
    W.Streaming()->AddStreamingLevel(Second);
    // The repeat neither adds a second entry nor moves First behind Second, and the null after it
    // is ignored.
    W.Streaming()->AddStreamingLevel(First);
    W.Streaming()->AddStreamingLevel(nullptr);
    EXPECT_EQ(W.Streaming()->GetStreamingLevels(), (TArray<ULevelStreaming*>{First, Second}));
    // First has no explicit request, so it takes over its initial flags: loaded is set, visible is
    // not.
    EXPECT_TRUE(First->ShouldBeLoaded());
    EXPECT_FALSE(First->ShouldBeVisible());
    EXPECT_FALSE(Second->ShouldBeLoaded()) << "an explicit request wins over the initial ones";
    EXPECT_EQ(First->GetWorld(), W.World);
}

TEST(StreamingLevelTest, WorldEndEndsPlayWithItsReasonEvenWhenAnActorRemovesTheLevel)
{
    for (const bool bRemovedByActor : {false, true})
    {
        // Declared before W so that it outlives the world whose teardown handler writes into it.
        std::vector<std::string> AtTeardown;
        FStreamingTestWorld W;
        ULevelStreamingDynamic* Cave = W.AddCave();
        ULevelStreamingDynamic* Hidden = W.AddCave();
        Hidden->SetWorldAsset(TSoftObjectPtr<UWorld>(FSoftObjectPath("/Game/StreamingTest/Cave2_QML.Cave")));
        // This level is loaded but never shown, so its Rock has not begun play and must not add an
        // EndPlay entry of its own.
        Hidden->SetShouldBeVisible(false);
        // The remover is spawned into the persistent level. Its EndPlay takes Cave out of the list
        // while the world is already ending play, the case where Rock could be ended twice or with
        // the wrong reason.
        if (bRemovedByActor)
            W->SpawnActor<AStreamingRemover>()->Level = Cave;
        W.Tick(3);
        W.ClearLog();
        W->OnWorldTearDown.AddLambda([&](UWorld*) { AtTeardown = W.Events(); });
        W->DestroyWorld();
        // The world has just been destroyed by hand, so the pointer is cleared before the fixture
        // itself goes out of scope.
        W.World = nullptr;
        // Both passes expect the same single entry. The reason stays Quit and does not become
        // RemovedFromWorld, even if the removal comes in during teardown.
        EXPECT_THAT(AtTeardown, ElementsAre("Rock:EndPlay:Quit"))
            << "removed by an actor: " << bRemovedByActor;
        CollectGarbage();
        EXPECT_EQ(FindPackage("/Game/StreamingTest/Cave_QML"), nullptr);
        EXPECT_EQ(FindPackage("/Game/StreamingTest/Cave2_QML"), nullptr) << "hidden levels go with the world";
    }
}

// --- Names and failures ---

TEST(StreamingLevelTest, MachinePrefixGoesIntoTheLoadedPackageNotIntoTheWorldAsset)
{
    FStreamingTestWorld Client(FString("M1_"));
    // The two worlds exist at the same time, so this one gets another name.
    FStreamingTestWorld Standalone(FString(), "OtherHall");
    EXPECT_EQ(Client.Streaming()->GetMachinePrefix(), FString("M1_"));
    EXPECT_EQ(Standalone.Streaming()->GetMachinePrefix(), FString());
    ULevelStreamingDynamic* ClientCave = Client.AddCave();
    ULevelStreamingDynamic* StandaloneCave = Standalone.AddCave();
    Client.Tick(3);
    Standalone.Tick(3);

    EXPECT_EQ(ClientCave->GetWorldAssetPackageFName(), FName("/Game/StreamingTest/Cave_QML"));
    // The prefix is put in front of the last part of the path: Cave_QML becomes M1_Cave_QML in the
    // same folder. The world asset keeps the plain name, so code comparing assets need not know
    // about prefixes.
    EXPECT_EQ(ClientCave->GetLoadedLevel()->GetPackage()->GetName(),
              FString("/Game/StreamingTest/M1_Cave_QML"));
    EXPECT_EQ(FindActor(ClientCave->GetLoadedLevel(), "Rock")->GetPathName(),
              FString("/Game/StreamingTest/M1_Cave_QML.Cave:PersistentLevel.Rock"));
    EXPECT_EQ(StandaloneCave->GetLoadedLevel()->GetPackage()->GetName(),
              FString("/Game/StreamingTest/Cave_QML"));
    EXPECT_EQ(ULevelStreamingSubsystem::ApplyMachinePrefix("/Game/Maps/M1_Cave_QML", "M1_"),
              FString("/Game/Maps/M1_Cave_QML"))
        << "never twice";
}

TEST(StreamingLevelTest, TwoStandaloneWorldsLoadingOneInstanceKeepSeparatePackages)
{
    FStreamingTestWorld First;
    FStreamingTestWorld Second(FString(), "OtherHall");
    ULevelStreamingDynamic* FirstCave = First.AddCave();
    ULevelStreamingDynamic* SecondCave = Second.AddCave();
    First.Tick(3);
    Second.Tick(3);
    // Both worlds ask for Cave_QML without a prefix. The name is taken when the second one loads,
    // so its package gets a number at the end.
    EXPECT_EQ(SecondCave->GetLoadedLevel()->GetPackage()->GetName(),
              FString("/Game/StreamingTest/Cave_QML_1"));

    TWeakObjectPtr<AActor> SecondRock = FindActor(SecondCave->GetLoadedLevel(), "Rock");
    FirstCave->SetShouldBeLoaded(false);
    First.Tick();
    // The second world is ticked as well, so its own update has the chance to react before its
    // copy is checked.
    Second.Tick();
    EXPECT_TRUE(SecondRock.IsValid()) << "unloading one copy leaves the other";
    EXPECT_TRUE(SecondCave->IsLevelVisible());
}

TEST(StreamingLevelTest, MissingLevelAssetFailsToLoadUntilTheRequestIsWithdrawn)
{
    FStreamingTestWorld W;
    ULevelStreamingDynamic* Cave = W.AddCave();
    // Changes where the content comes from, not the name it is loaded under: the world asset still
    // says Cave_QML, which is why that package is looked up below.
    Cave->PackageNameToLoad = FName("/Game/StreamingTest/Missing");
    // Two ticks more than the normal wait, so the load has been tried and has failed by the end.
    W.Tick(5);
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::FailedToLoad);
    EXPECT_EQ(Cave->GetLoadedLevel(), nullptr);
    // Failure is reported through the state alone; no event is sent.
    EXPECT_THAT(W.Events(), IsEmpty());
    EXPECT_EQ(FindPackage("/Game/StreamingTest/Cave_QML"), nullptr);

    // The asset can be found from here on, which shows that the failed state lasts even when a new
    // attempt would succeed. Registered with null content, it stands for a level with no actors.
    FLevelContentRegistry::RegisterLevelAsset("/Game/StreamingTest/Missing", nullptr);
    W.Tick();
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::FailedToLoad) << "no retry on its own";
    // Withdrawing the request and letting one update see it is what clears the failure. Without
    // the tick in between, the two changes would cancel out, as in the flush test.
    Cave->SetShouldBeLoaded(false);
    W.Tick();
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::Unloaded);
    Cave->SetShouldBeLoaded(true);
    W.Tick(3);
    EXPECT_EQ(Cave->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible) << "an empty level loads";
    EXPECT_THAT(Cave->GetLoadedLevel()->Actors, IsEmpty());
    // The registry is shared by the whole process, so the entry is taken out again to keep it from
    // reaching other tests.
    FLevelContentRegistry::UnregisterLevelAsset("/Game/StreamingTest/Missing");
}

TEST(StreamingLevelTest, LoadLevelInstanceNumbersItsPackagesAndRejectsUnknownAssets)
{
    FStreamingTestWorld W;
    bool bOk = false;
    ULevelStreamingDynamic* Instance = ULevelStreamingDynamic::LoadLevelInstance(
        W.World, CaveAsset, FVector(0, 0, 300), FRotator(0, 0, 0), bOk);
    ASSERT_TRUE(bOk);
    W.Tick(3);
    EXPECT_TRUE(Instance->IsLevelVisible());
    // The instance name is built from the asset name and a running number, which keeps several
    // instances of one asset in separate packages.
    EXPECT_EQ(Instance->GetWorldAsset().ToString(), FString("/Game/StreamingTest/Cave_LevelInstance_1.Cave"));
    EXPECT_TRUE(
        FindActor(Instance->GetLoadedLevel(), "Rock")->GetActorLocation().Equals(FVector(100, 0, 300)));

    // An unknown asset is refused at the call itself, not later as a failed load. The flag was
    // true from the first call, so the check on it proves that it is written on failure too, and
    // the list still holds just the first instance.
    EXPECT_EQ(ULevelStreamingDynamic::LoadLevelInstance(W.World, "/Game/StreamingTest/Nothing", FVector(0),
                                                        FRotator(0, 0, 0), bOk),
              nullptr);
    EXPECT_FALSE(bOk);
    EXPECT_EQ(W.Streaming()->GetStreamingLevels().Num(), 1);
}

// --- Level bounds ---

TEST(StreamingBoundsTest, UnitBoxScaledToTheLevelSizeIsTheLevelsFirstBoundsActor)
{
    FSceneTestWorld W;
    ALevelBounds* Bounds = W->SpawnActor<ALevelBounds>(FVector(10, 20, 30), FRotator(0, 0, 0));
    Bounds->SetActorScale3D(FVector(200, 400, 600));
    ALevelBounds* Second = W->SpawnActor<ALevelBounds>();
    // The first bounds actor spawned takes the level's slot, and a later one does not replace it.
    EXPECT_EQ(W->PersistentLevel->LevelBoundsActor.Get(), Bounds);
    EXPECT_NE(Second, nullptr);
    // The box has a side length of 1, so the actor's scale is the level's full size, not its half
    // size.
    EXPECT_TRUE(Bounds->BoxComponent->GetUnscaledBoxExtent().Equals(FVector(0.5, 0.5, 0.5)));
    EXPECT_TRUE(Bounds->BoxComponent->GetRelativeScale3D().Equals(FVector(200, 400, 600)));
    const FBox Box = Bounds->GetComponentsBoundingBox();
    // Half the scaled size is (100, 200, 300). Around the centre (10, 20, 30) that gives x from 10
    // - 100 = -90 to 10 + 100 = 110, and y and z in the same way.
    EXPECT_TRUE(Box.Min.Equals(FVector(-90, -180, -270)));
    EXPECT_TRUE(Box.Max.Equals(FVector(110, 220, 330)));
    EXPECT_FALSE(Bounds->BoxComponent->GetGenerateOverlapEvents());
    EXPECT_FALSE(Bounds->BoxComponent->IsQueryCollisionEnabled()) << "the bounds take no part in collision";

    Bounds->Destroy();
    // Second is still there but does not move up into the empty slot, so code reading it must be
    // ready for a level without bounds.
    EXPECT_FALSE(W->PersistentLevel->LevelBoundsActor.IsValid());
}
