// The game itself, end to end: the road of one event walked standalone and in networked games.
#include "Game.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct FRoadCase
{
    const char* Name;
    EGameNetMode NetMode;
    int32 Clients;
};
} // namespace

TEST(GameRoadTest, ThePlayerWalksIntoTheCaveAndBackOnEveryKindOfGame)
{
    const FRoadCase Cases[] = {
        {"standalone", EGameNetMode::Standalone, 0},
        {"listen server with two clients", EGameNetMode::ListenServer, 2},
        {"dedicated server with one client", EGameNetMode::DedicatedServer, 1},
    };
    for (const FRoadCase& Case : Cases)
    {
        FGameOptions Options;
        Options.NetMode = Case.NetMode;
        Options.Clients = Case.Clients;
        Options.Seconds = 30.0f;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int32 Result = RunQuillmeres(Options);
        const std::string Out = testing::internal::GetCapturedStdout();
        const std::string Err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Result, 0) << Case.Name << "\n" << Err;
        EXPECT_NE(Out.find("road complete"), std::string::npos) << Case.Name;
        for (const char* Step :
             {"level Cave_QML: Loading -> LoadedVisible", "hub pairs CaveEntrance", "first capture",
              "enters Hall CaveEntrance", "player crosses to the target's side", "camera passes through",
              "player leaves the portal", "LoadedNotVisible -> Unloaded", "crate crosses to HallPortalB"})
        {
            EXPECT_NE(Out.find(Step), std::string::npos) << Case.Name << ": no \"" << Step << "\"";
        }
        if (Case.NetMode != EGameNetMode::Standalone)
        {
            EXPECT_NE(Out.find("server moves"), std::string::npos)
                << Case.Name << ": the server moved nobody";
        }
    }
}

TEST(GameRoadTest, ANetworkedGameWithoutClientsCannotWalkTheRoad)
{
    FGameOptions Options;
    Options.NetMode = EGameNetMode::ListenServer;
    Options.Clients = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int32 Result = RunQuillmeres(Options);
    testing::internal::GetCapturedStdout();
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Result, 1);
    EXPECT_NE(Err.find("at least one client"), std::string::npos);
}
