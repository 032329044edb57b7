// The demo map walked into the cave and back out again and again, standalone and in networked games:
// once the cave has unloaded on the walking machine, the process holds as many live objects, and as
// many dynamic material instances, as after the first visit.
#include "DemoMap.h"
#include "Engine/LevelStreaming.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "NetGame.h"
#include "World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 Visits = 3;

int32 CountObjectsOf(UClass* Class)
{
    int32 Count = 0;
    ForEachObjectOfClass(Class, [&Count](UObject*) { ++Count; });
    return Count;
}

bool IsCaveLoaded(UWorld* World)
{
    const ULevelStreamingSubsystem* Streaming = ULevelStreamingSubsystem::Find(World);
    if (!Streaming)
        return false;
    for (const ULevelStreaming* Level : Streaming->GetStreamingLevels())
    {
        if (Level->IsLevelLoaded())
            return true;
    }
    return false;
}

struct FCounts
{
    int32 Live = 0;
    int32 MaterialInstances = 0;
};

/** Walks player 0 of Walker from the hall through the cave's portal 600 units into the cave, back out to
 *  the hall far from every portal (as the game's walk does), and waits there until the cave has
 *  unloaded; returns the counts a second later, after a garbage collection. */
FCounts Visit(UWorld* Walker, const std::function<void()>& Tick, int32 VisitIndex)
{
    SCOPED_TRACE(::testing::Message() << "visit " << VisitIndex);
    APlayerController* Controller = UGameplayStatics::GetPlayerController(Walker, 0);
    ACharacter* Character = UGameplayStatics::GetPlayerCharacter(Walker, 0);
    EXPECT_TRUE(Controller && Character);
    if (!Controller || !Character)
        return FCounts();
    // Walks along the controller's view, which a crossing turns, until Done.
    const auto WalkUntil = [&](const std::function<bool()>& Done, const char* What)
    {
        for (int32 Frame = 0; Frame < 60 * 60; ++Frame)
        {
            if (Done())
                return;
            Controller->AddMovementInput(FRotator(0.0, Controller->GetControlRotation().Yaw, 0.0).Vector());
            Tick();
        }
        ADD_FAILURE() << "never " << What;
    };
    const auto FromCave = [&] { return FVector::Dist(Character->GetActorLocation(), QM::Demo::CaveOrigin); };
    Controller->SetControlRotation(FRotator(0.0, 0.0, 0.0)); // towards the cave's portal
    bool bSawCave = false;
    WalkUntil(
        [&]
        {
            bSawCave = bSawCave || IsCaveLoaded(Walker);
            return FromCave() > 600.0 && FromCave() < 3000.0;
        },
        "went 600 units into the cave");
    EXPECT_TRUE(bSawCave) << "the walk went through the streamed cave";
    Controller->SetControlRotation(Controller->GetControlRotation() + FRotator(0.0, 180.0, 0.0));
    WalkUntil([&] { return Character->GetActorLocation().X < QM::Demo::FarFromPortals.X; },
              "came back to the hall");
    for (int32 Frame = 0; Frame < 60 * 60 && IsCaveLoaded(Walker); ++Frame)
        Tick();
    EXPECT_FALSE(IsCaveLoaded(Walker)) << "the cave unloads once the player has left it";
    for (int32 Frame = 0; Frame < 60; ++Frame)
        Tick();
    // Frame ends look for unreachable objects only once per interval: count after a full collection.
    CollectGarbage();
    return FCounts{GetNumLiveObjects(), CountObjectsOf(UMaterialInstanceDynamic::StaticClass())};
}

void ExpectSteadyCounts(UWorld* Walker, const std::function<void()>& Tick)
{
    const FCounts First = Visit(Walker, Tick, 0);
    EXPECT_GT(First.MaterialInstances, 0) << "the hall's portals have their material instances";
    for (int32 Index = 1; Index < Visits; ++Index)
    {
        const FCounts Again = Visit(Walker, Tick, Index);
        EXPECT_EQ(Again.Live, First.Live) << "live objects after visit " << Index;
        EXPECT_EQ(Again.MaterialInstances, First.MaterialInstances)
            << "dynamic material instances after visit " << Index;
    }
}
} // namespace

TEST(CaveVisitsScenarioTest, StandaloneLiveObjectsReturnToTheSameCountAfterEveryVisit)
{
    QM::Demo::RegisterCaveLevel();
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName(QM::Demo::MapName));
    QM::Demo::BuildHall(World);
    UGameplayStatics::CreatePlayer(World, 0, true);
    World->BeginPlay();
    ExpectSteadyCounts(World, [World] { World->Tick(FrameSeconds); });
    World->DestroyWorld();
}

TEST(CaveVisitsScenarioTest, NetworkedLiveObjectsReturnToTheSameCountAfterEveryVisit)
{
    struct FCase
    {
        const char* Name;
        bool bListen;
        int32 Clients;
    };
    for (const FCase& Case : {FCase{"listen server with two clients", true, 2},
                              FCase{"dedicated server with one client", false, 1}})
    {
        SCOPED_TRACE(Case.Name);
        QM::Demo::RegisterCaveLevel();
        auto Game = std::make_unique<FNetGame>([](UWorld* World) { QM::Demo::BuildHall(World); },
                                               FName(QM::Demo::MapName));
        if (Case.bListen)
            Game->StartListenServer();
        else
            Game->StartDedicatedServer();
        for (int32 Index = 0; Index < Case.Clients; ++Index)
            Game->AddClient();
        Game->Tick(FrameSeconds);
        ExpectSteadyCounts(Game->GetClientWorld(0), [&Game] { Game->Tick(FrameSeconds); });
    }
}
