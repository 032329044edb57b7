// The game itself, end to end: the road of one event walked standalone and in networked games, and
// the game failing, naming the step and its machine, when one step of the road is taken away.
#include "Game.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
struct FRun
{
    // Stays outside the exit codes these tests expect, 0, 1 and 2, so a run that never set it
    // can't pass for one of them.
    int32 Result = -1;
    std::string Out;
    std::string Err;
};

// Plays one whole game in this process and hands back its exit code with everything it printed.
// Faults left out means that no step is taken away.
FRun RunGame(EGameNetMode NetMode, int32 Clients, const FRoadFaults& Faults = FRoadFaults())
{
    FGameOptions Options;
    Options.NetMode = NetMode;
    Options.Clients = Clients;
    Options.Seconds = 30.0f;
    // Both streams are redirected before the game starts. Each capture has to be ended by its
    // matching GetCaptured call, since googletest allows only one per stream at a time.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    FRun Run;
    Run.Result = RunQuillmeres(Options, Faults);
    // Characters are numbered in the order they are made in the process: the trace is compared without.
    Run.Out = std::regex_replace(testing::internal::GetCapturedStdout(),
                                 std::regex("BP_PortalCharacter_[0-9]+"), "BP_PortalCharacter");
    // Kept as printed: the error lines compared below name machines and steps, not numbered
    // characters.
    Run.Err = testing::internal::GetCapturedStderr();
    return Run;
}

// A plain substring search, so an expected line may leave out the time, the machine or its own
// tail when these are not what the test is about.
bool Has(const std::string& Text, const std::string& Part)
{
    return Text.find(Part) != std::string::npos;
}
} // namespace

// Every kind of game must print the common lines, and the networked ones also the calls between
// machines. Only presence is checked: neither the order of the lines nor extra output matters.
TEST(GameRoadTest, ThePlayerWalksIntoTheCaveAndBackOnEveryKindOfGame)
{
    struct FCase
    {
        const char* Name;
        EGameNetMode NetMode;
        int32 Clients;
        std::vector<const char*> Lines; // beyond those of every game
    };
    // Where a line carries a time or a machine, these are part of the expectation. The server's
    // ActivatePortal and Client 1's M_ActivatePortal are both expected at 1.700, so the multicast
    // must arrive within the same printed time as the request. The dedicated case leaves the times
    // out.
    const FCase Cases[] = {
        {"standalone", EGameNetMode::Standalone, 0, {}},
        {"listen server with two clients",
         EGameNetMode::ListenServer,
         2,
         {"[Server   ] t=  0.017 receives ServerLoadLevel", "[Client 0 ] t=  0.050 receives ClientLoadLevel",
          "receives SetServerClientMovement(true) for BP_PortalCharacter: movement checks relaxed",
          "receives SetServerInPortal(true) for BP_PortalCharacter: in a portal",
          "[Server   ] t=  1.700 receives ActivatePortal for BP_PortalCharacter: moved to (5000, 10, 100)",
          "[Client 1 ] t=  1.700 receives M_ActivatePortal for BP_PortalCharacter: moved to (5000, 10, 100)",
          "holds BP_PortalCharacter at the client's place of arrival",
          "receives SetServerClientMovement(false) for BP_PortalCharacter: movement checks enforced",
          "[Client 1 ] t=  0.050 sees BP_PortalCharacter, made relevant while it is near a portal",
          "for BP_PortalCharacter: relevant by distance"}},
        {"dedicated server with one client",
         EGameNetMode::DedicatedServer,
         1,
         {"receives ActivatePortal for BP_PortalCharacter",
          "receives M_ActivatePortal for BP_PortalCharacter",
          "receives SetServerInPortal(false) for BP_PortalCharacter: in no portal"}},
    };
    for (const FCase& Case : Cases)
    {
        const FRun Run = RunGame(Case.NetMode, Case.Clients);
        EXPECT_EQ(Run.Result, 0) << Case.Name << "\n" << Run.Err;
        // A complete road must also be a silent one on the error stream, because that is where
        // missing steps are reported.
        EXPECT_TRUE(Run.Err.empty()) << Case.Name << "\n" << Run.Err;
        EXPECT_TRUE(Has(Run.Out, "road complete")) << Case.Name;
        // The way in and the way back mirror each other: (600, 0, 0) turns to (0, 600, 0) with yaw
        // 0 to 90, and (0, -600, 0) turns back to (-600, 0, 0) with yaw -90 to 180. The hidden and
        // unloaded lines stop right after the decimal point, so any digits may follow it.
        std::vector<const char*> Lines = {
            "level instance /Game/Maps/Cave_QML created",
            "level /Game/Maps/Cave_QML shown",
            "level lit: its 5 primitives and 2 lights on lighting channel 1",
            "hub pairs CaveEntrance (channel 0) with CaveExit (channel 1)",
            "CaveEntrance shows CaveExit: a capture into its",
            "enters CaveEntrance, tracking it: character on lighting channel 0, twin on lighting channel 1",
            "crosses from CaveEntrance to CaveExit: at (5000, 10, 100), velocity (0, 600, 0)",
            "velocity turned from (600, 0, 0), control rotation yaw 0 -> 90",
            "camera passes through to CaveExit's side",
            "enters CaveExit, tracking it: character on lighting channel 1, twin on lighting channel 0",
            "crosses from CaveExit to CaveEntrance: at (990, 0, 100), velocity (-600, 0, 0)",
            "velocity turned from (0, -600, 0), control rotation yaw -90 -> 180",
            "leaves the portal",
            "level /Game/Maps/Cave_QML hidden, 3.",
            "level /Game/Maps/Cave_QML unloaded, 4.",
            "crate crosses to HallPortalB: at (-600, 405, 100), velocity (0, 300, 0)",
        };
        Lines.insert(Lines.end(), Case.Lines.begin(), Case.Lines.end());
        for (const char* Line : Lines)
            EXPECT_TRUE(Has(Run.Out, Line)) << Case.Name << ": no \"" << Line << "\"";
    }
}

// Each case takes one step of the road away: the game must exit with 1 and name that step on the
// machine where it belongs.
TEST(GameRoadTest, AGameMissingOneStepFailsAndNamesItWithItsMachine)
{
    struct FCase
    {
        const char* Name;
        EGameNetMode NetMode;
        int32 Clients;
        FRoadFaults Faults;
        std::vector<const char*> Missing;
    };
    // Builds faults that lose the named calls and nothing else. The names are matched as text, so
    // they must follow the calls' own names.
    const auto Dropping = [](std::initializer_list<const char*> Names)
    {
        FRoadFaults Faults;
        for (const char* Name : Names)
            Faults.DroppedCalls.Add(FName(Name));
        return Faults;
    };
    // Two faults that are not lost calls, each set by its own flag and otherwise equal to a game
    // without faults.
    FRoadFaults LateLamp;
    LateLamp.bLateCaveLamp = true;
    FRoadFaults Unasked;
    Unasked.bClientLoadsWithoutAsking = true;
    // A lost call also takes away what depends on it, and the lists show how far that reaches.
    // Without ActivatePortal the server has nothing to pass on, so M_ActivatePortal is missing on
    // both clients too; without M_ActivatePortal alone only the clients are listed. Without
    // SetServerClientMovement the movement checks stay on, and when ActivatePortal is lost as
    // well, the server puts the character back.
    const FCase Cases[] = {
        {"standalone, a cave lamp not relit",
         EGameNetMode::Standalone,
         0,
         LateLamp,
         {"missing on standalone: every primitive and light of the level on the manager's UseChannel"}},
        {"listen, a cave lamp not relit",
         EGameNetMode::ListenServer,
         2,
         LateLamp,
         {"missing on Client 0: every primitive and light of the level on the manager's UseChannel"}},
        {"listen, ActivatePortal lost",
         EGameNetMode::ListenServer,
         2,
         Dropping({"ActivatePortal"}),
         {"missing on Server: ActivatePortal received", "missing on Client 0: M_ActivatePortal received",
          "missing on Client 1: M_ActivatePortal received"}},
        {"listen, M_ActivatePortal lost",
         EGameNetMode::ListenServer,
         2,
         Dropping({"M_ActivatePortal"}),
         {"missing on Client 0: M_ActivatePortal received",
          "missing on Client 1: M_ActivatePortal received"}},
        {"listen, SetServerInPortal lost",
         EGameNetMode::ListenServer,
         2,
         Dropping({"SetServerInPortal"}),
         {"missing on Server: SetServerInPortal(true) received, component in the portal state",
          "missing on Server: SetServerInPortal(false) received, portal state cleared"}},
        {"listen, SetServerNetRelevance lost",
         EGameNetMode::ListenServer,
         2,
         Dropping({"SetServerNetRelevance"}),
         {"missing on Server: SetServerNetRelevance(true) received",
          "missing on Server: SetServerNetRelevance(false) received",
          "missing on Client 1: walking character seen while it is near a portal"}},
        {"dedicated, SetServerClientMovement lost",
         EGameNetMode::DedicatedServer,
         1,
         Dropping({"SetServerClientMovement"}),
         {"missing on Server: SetServerClientMovement(true) received, movement checks relaxed",
          "missing on Server: SetServerClientMovement(false) received, movement checks restored"}},
        {"dedicated, ActivatePortal and SetServerClientMovement lost: the server sends the client back",
         EGameNetMode::DedicatedServer,
         1,
         Dropping({"ActivatePortal", "SetServerClientMovement"}),
         {"missing on Server: ActivatePortal received",
          "missing on Server: character standing at the client's place of arrival, not sent back"}},
        {"dedicated, ServerLoadLevel lost",
         EGameNetMode::DedicatedServer,
         1,
         Dropping({"ServerLoadLevel"}),
         {"missing on Server: ServerLoadLevel received", "missing on Client 0: ClientLoadLevel received",
          "missing on Client 0: level instance created"}},
        {"listen, a client that loads the cave without asking the server",
         EGameNetMode::ListenServer,
         2,
         Unasked,
         {"missing on Client 0: level instance created", "missing on Server: ServerLoadLevel received"}},
        {"dedicated, ClientLoadLevel lost",
         EGameNetMode::DedicatedServer,
         1,
         Dropping({"ClientLoadLevel"}),
         {"missing on Client 0: ClientLoadLevel received", "missing on Client 0: level shown"}},
    };
    for (const FCase& Case : Cases)
    {
        const FRun Run = RunGame(Case.NetMode, Case.Clients, Case.Faults);
        // Exit code 1 means the game ran but a step was missing; 0 is a complete road and 2 a
        // usage error.
        EXPECT_EQ(Run.Result, 1) << Case.Name;
        EXPECT_FALSE(Has(Run.Out, "road complete")) << Case.Name;
        // Each listed line must appear, but others may too, so a list need not name every
        // consequence of its fault.
        for (const char* Line : Case.Missing)
            EXPECT_TRUE(Has(Run.Err, Line)) << Case.Name << ": no \"" << Line << "\" in\n" << Run.Err;
    }
}

// The options are refused before any road is walked: a listen server with 0 clients has nobody to
// send or receive the calls the road consists of.
TEST(GameRoadTest, ANetworkedGameWithoutClientsIsAUsageError)
{
    FGameOptions Options;
    Options.NetMode = EGameNetMode::ListenServer;
    Options.Clients = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int32 Result = RunQuillmeres(Options);
    // The text is not needed, but the call is: it ends the capture, so that a later test can start
    // its own.
    testing::internal::GetCapturedStdout();
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Result, 2);
    EXPECT_TRUE(Has(Err, "at least one client")) << Err;
    EXPECT_TRUE(Has(Err, "usage: quillmeres")) << Err;
}
