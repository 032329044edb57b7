// A player walking up to a hall portal streams the cave in behind it, frame by frame: the manager makes
// the instance, the level loads and shows with its lighting channel, the hub pairs the streamed portal;
// walking away hides it after the hidden delay and unloads it the unload delay after that.
#include "Quillmere/CaveWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr float Frame = 1.0f / 60.0f;
const FVector Near(-1000, 0, 100); // 1000 from the hall portal, inside its capture distance
const FVector Far(-5000, 0, 100);

struct FWalk
{
    FWalk()
    {
        Hub = W.PlacedHub;
        Hub->LevelHiddenDelaySeconds = 0.5f;
        Hub->LevelUnloadDelaySeconds = 0.5f;
        Hub->MaxDelayLoadToShown = 0.2f;
        Hall = W.Portal(FVector(0, 0, 100), 0, FVector(1, 1, 1), {"cave"});
        M = W.CaveManager({Hall});
    }
    /** Ticks until Done holds (at most Limit frames); the world time of that frame, or -1. */
    template <typename F>
    double TickUntil(F Done, int32 Limit = 600)
    {
        for (int32 I = 0; I < Limit; ++I)
        {
            W.Tick(1, Frame);
            if (Done())
                return W.World->GetTimeSeconds();
        }
        return -1.0;
    }
    ULevelStreamingDynamic* Instance() const { return M->StreamingLevel.Get(); }

    FCaveWorld W;
    AQM_PortalHub* Hub = nullptr;
    AQM_PortalActor* Hall = nullptr;
    AQM_PortalLevelStreamManager* M = nullptr;
};
} // namespace

TEST(StreamedLevelScenarioTest, WalkingUpStreamsTheCaveInAndWalkingAwayHidesThenUnloadsIt)
{
    FWalk S;
    S.W.StartPlay(Far);
    S.W.Tick(30, Frame);
    EXPECT_TRUE(S.W.Instances().IsEmpty()) << "nobody wants the level yet";
    EXPECT_EQ(S.Hub->RegisteredLevelStreamManagers.Num(), 1);

    S.W.MovePlayer(Near);
    S.W.Tick(1, Frame);
    ASSERT_EQ(S.W.Instances().Num(), 1);
    EXPECT_EQ(S.Instance()->GetWorldAssetPackageFName(), FName("/Game/Maps/Cave_QML"));
    ASSERT_GT(S.TickUntil([&] { return S.Instance()->IsLevelVisible(); }), 0.0);

    // Shown: the hub paired the streamed portal, the level is on the manager's channel.
    auto* CavePortal = Cast<AQM_PortalActor>(FCaveWorld::FindInLevel(S.Instance(), "CavePortal"));
    ASSERT_NE(CavePortal, nullptr);
    EXPECT_TRUE(NearlyEqual(CavePortal->GetActorLocation(), FVector(20000, 0, 100)));
    EXPECT_EQ(S.Hall->TargetPortal.Get(), CavePortal);
    EXPECT_EQ(CavePortal->TargetPortal.Get(), S.Hall);
    EXPECT_EQ(CavePortal->PortalChannel, EQM_LightChannels::Channel1);
    EXPECT_EQ(S.Hall->PortalChannel, EQM_LightChannels::Channel0);
    EXPECT_TRUE(S.M->PortalPairs[0].Exit.IsNull()) << "the stored pair keeps its empty exit";
    const auto* Sun =
        FCaveWorld::FindInLevel(S.Instance(), "Sun")->FindComponentByClass<UDirectionalLightComponent>();
    EXPECT_EQ(Sun->ForwardShadingPriority, -1);
    EXPECT_TRUE(Sun->LightingChannels.bChannel1 && !Sun->LightingChannels.bChannel0);
    EXPECT_TRUE(NearlyEqual(S.M->LevelBounds.Origin, FVector(20000, 0, 0)));

    // Inside the cave's bounds, far from every portal, the level is still wanted.
    S.W.MovePlayer(FVector(20500, 500, 0));
    S.W.Tick(90, Frame);
    EXPECT_TRUE(S.Instance()->ShouldBeVisible());

    // Leaving: the hide comes at the first update past the hidden delay after the last wanting one.
    const double LastWanted = S.W.World->GetTimeSeconds();
    S.W.MovePlayer(Far);
    const double HiddenAt = S.TickUntil([&] { return !S.Instance()->ShouldBeVisible(); });
    EXPECT_GT(HiddenAt, LastWanted + 0.5);
    EXPECT_LE(HiddenAt, LastWanted + 0.5 + Frame + 1e-4);
    S.W.Tick(1, Frame);
    EXPECT_EQ(S.Instance()->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);
    EXPECT_TRUE(S.Hall->TargetPortal.IsNull()) << "the streamed portal left play: the entrance is reset";

    const double UnloadAt = S.TickUntil([&] { return !S.Instance()->ShouldBeLoaded(); });
    EXPECT_GT(UnloadAt, HiddenAt + 0.5);
    EXPECT_LE(UnloadAt, HiddenAt + 0.5 + Frame + 1e-4);
    S.W.Tick(1, Frame);
    EXPECT_EQ(S.Instance()->GetLevelStreamingState(), ELevelStreamingState::Unloaded);
    EXPECT_TRUE(S.Hub->AppliedLightingLevels.IsEmpty());

    // Coming back loads and shows it again, paired and lit anew.
    S.W.MovePlayer(Near);
    S.W.Tick(1, Frame);
    EXPECT_TRUE(S.Instance()->ShouldBeLoaded() && S.Instance()->ShouldBeVisible());
    ASSERT_GT(S.TickUntil([&] { return S.Instance()->IsLevelVisible(); }), 0.0);
    CavePortal = Cast<AQM_PortalActor>(FCaveWorld::FindInLevel(S.Instance(), "CavePortal"));
    EXPECT_EQ(S.Hall->TargetPortal.Get(), CavePortal);
    Sun = FCaveWorld::FindInLevel(S.Instance(), "Sun")->FindComponentByClass<UDirectionalLightComponent>();
    EXPECT_EQ(Sun->ForwardShadingPriority, -1);
    EXPECT_EQ(S.W.Instances().Num(), 1) << "one instance for the life of the manager";
}

struct FTurnBackCase
{
    const char* Name;
    double LoadingSeconds;
    ELevelStreamingState Final;
};

class StreamedLevelTurnBackTest : public ::testing::TestWithParam<FTurnBackCase>
{
};

// The player turns back at once. A level that shows before the hide is due stays shown (its shown
// event cleared the timers); one still loading when the hide is asked stays loaded and hidden.
TEST_P(StreamedLevelTurnBackTest, ALevelThatArrivesAfterThePlayerLeftStays)
{
    const FTurnBackCase& Case = GetParam();
    FWalk S;
    S.W.StartPlay(Near);
    S.W.Streaming()->LoadingSeconds = Case.LoadingSeconds;
    S.W.Tick(2, Frame); // the update after the one that made the instance starts the hide timer
    ASSERT_NE(S.Instance(), nullptr);
    ASSERT_GT(S.M->HideTime, 0.0f);
    S.W.MovePlayer(Far);
    S.W.Tick(300, Frame); // five seconds: far past both delays
    EXPECT_EQ(S.Instance()->GetLevelStreamingState(), Case.Final);
    EXPECT_TRUE(S.Instance()->ShouldBeLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    StreamedLevel, StreamedLevelTurnBackTest,
    ::testing::Values(FTurnBackCase{"ShownBeforeTheHide", 0.3, ELevelStreamingState::LoadedVisible},
                      FTurnBackCase{"StillLoadingAtTheHide", 1.5, ELevelStreamingState::LoadedNotVisible}),
    [](const auto& Info) { return std::string(Info.param.Name); });
