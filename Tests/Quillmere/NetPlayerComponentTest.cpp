// The network component in networked games: BeginPlay on each machine, the relevance reports and the
// server's relevance settings, the portal activation multicast, what the server refuses, and the
// level loading handshake with its server-side unload rule.
#include "Engine/TextureRenderTarget2D.h"
#include "NetPortalGame.h"

#include <gmock/gmock.h>

using NetPortalTest::HubPlayerClass;

namespace
{
// Squared distance: 15000 * 15000. The tests put characters 37000 or 40000 units apart to be out
// of range, and 7000 units apart to be within it.
constexpr float DefaultCull = 225000000.0f;

// GetComponents also finds subclasses, so this counts base player components and those of the
// hub's class alike.
int32 NumPlayerComponents(const AActor* Actor)
{
    TArray<UQM_PortalPlayerComponent*> Found;
    Actor->GetComponents(Found);
    return Found.Num();
}

// Compares the exact class, so a base player component isn't counted. Together with the total from
// NumPlayerComponents this tells whether a component came from the hub or was there before.
int32 NumOfHubClass(const AActor* Actor)
{
    TArray<UQM_PortalPlayerComponent*> Found;
    Actor->GetComponents(Found);
    int32 Count = 0;
    for (const UQM_PortalPlayerComponent* Component : Found)
        Count += Component->GetClass() == HubPlayerClass() ? 1 : 0;
    return Count;
}

// Each machine has its own actor for the same placed portal. A list must be compared with the
// portal of the world it belongs to, or the pointers never match.
AQM_PortalActor* PortalA(UWorld* World)
{
    return FNetPortalGame::Placed<AQM_PortalActor>(World, "PortalA");
}

AQM_PortalHub* HubOf(UWorld* World)
{
    return FNetPortalGame::Placed<AQM_PortalHub>(World, "PortalHub");
}

/** Every character of World. */
TArray<ACharacter*> Characters(UWorld* World)
{
    TArray<AActor*> Actors;
    World->GetActorsOfClass(ACharacter::StaticClass(), Actors);
    TArray<ACharacter*> Out;
    // The cast needs no check because GetActorsOfClass returns only characters and their
    // subclasses.
    for (AActor* Actor : Actors)
        Out.Add(static_cast<ACharacter*>(Actor));
    return Out;
}
} // namespace

// Starts a whole networked game for each row and walks every copy of every character, since the
// same component must set itself up differently on a server, on its owning client and on another
// client.
TEST(NetPlayerComponentTest, BeginPlayGivesClientCharactersPlayerComponentsAndServerCharactersNone)
{
    struct FCase
    {
        const char* Name;
        bool bDedicated;
        int32 NumClients;
        bool bCharacterHasPlayerComponent;
    };
    const FCase Cases[] = {
        {"listen server, two clients", false, 2, false},
        {"dedicated server, one client", true, 1, false},
        {"listen server, characters made with a base player component", false, 2, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FNetPortalOptions Options;
        Options.bDedicated = Case.bDedicated;
        Options.NumClients = Case.NumClients;
        Options.bCharacterHasPlayerComponent = Case.bCharacterHasPlayerComponent;
        FNetPortalGame G(Options);
        // Number of player components a character has before the network component begins play, 1
        // in the last row only.
        const int32 Base = Case.bCharacterHasPlayerComponent ? 1 : 0;

        // A listen server's host has a character too: two clients make 3 characters, while a
        // dedicated server with one client has 1.
        const int32 ServerCharacters = Case.NumClients + (Case.bDedicated ? 0 : 1);
        ASSERT_EQ(Characters(G.Server()).Num(), ServerCharacters);
        for (ACharacter* Character : Characters(G.Server()))
        {
            SCOPED_TRACE(*Character->GetName());
            ASSERT_NE(G.Net(Character), nullptr);
            EXPECT_EQ(G.Net(Character)->PortalHub.Get(), HubOf(G.Server())) << "the server's own hub";
            EXPECT_EQ(NumPlayerComponents(Character), Base) << "no player component on a server";
            EXPECT_EQ(G.Net(Character)->PlayerRenderTarget.Get(), nullptr);
        }
        for (int32 C = 0; C < Case.NumClients; ++C)
        {
            SCOPED_TRACE(C);
            ASSERT_EQ(Characters(G.Client(C)).Num(), ServerCharacters) << "every character is relevant";
            for (ACharacter* Character : Characters(G.Client(C)))
            {
                const bool bOwn = Character == G.OwnCharacter(C);
                SCOPED_TRACE(bOwn ? "own character" : "simulated proxy");
                EXPECT_EQ(Character->GetLocalRole(), bOwn ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
                UQM_PortalNetPlayerComponent* Net = G.Net(Character);
                ASSERT_NE(Net, nullptr);
                EXPECT_EQ(Net->PortalHub.Get(), HubOf(G.Client(C))) << "the client's own hub";
                // The render target belongs to the local view, so a client makes one for its own
                // character and none for the proxies it sees.
                EXPECT_EQ(Net->PlayerRenderTarget.Get() != nullptr, bOwn);
                // The own character keeps any player component it has; a proxy gets the hub's class.
                EXPECT_EQ(NumOfHubClass(Character), bOwn ? 1 - Base : 1);
                EXPECT_EQ(NumPlayerComponents(Character), bOwn ? 1 : 1 + Base);
                EXPECT_FALSE(Character->bAlwaysRelevant);
            }
            EXPECT_TRUE(HubOf(G.Client(C))->DynamicallySetNetRelevance);
        }
    }
}

// With this option the hub's dynamic setting is off in every world, and the characters carry the
// always relevant settings from the start. The portal reports then have nothing to switch, so no
// list is filled and no settings are saved.
TEST(NetPlayerComponentTest, AlwaysNetRelevantHubMakesEveryCharacterRelevantAndStopsReports)
{
    for (const bool bDedicated : {false, true})
    {
        SCOPED_TRACE(bDedicated ? "dedicated" : "listen");
        FNetPortalOptions Options;
        Options.bDedicated = bDedicated;
        Options.bAlwaysNetRelevant = true;
        FNetPortalGame G(Options);
        for (UWorld* World : {G.Server(), G.Client(0), G.Client(1)})
        {
            SCOPED_TRACE(*G.Game.GetMachineName(World));
            EXPECT_FALSE(HubOf(World)->DynamicallySetNetRelevance);
            for (ACharacter* Character : Characters(World))
            {
                EXPECT_TRUE(Character->bAlwaysRelevant);
                EXPECT_EQ(Character->NetCullDistanceSquared, 0.0f);
            }
        }
        // Near a portal, with the other client 40000 units away: no reports, and still seen there.
        G.Place(0, FVector(700, 0, 100));
        G.Place(1, FVector(-40000, 0, 100));
        // In the report test below, two ticks bring a near report to the server, so five would
        // show one here if it were sent.
        G.Tick(5);
        EXPECT_TRUE(G.Net(G.OwnCharacter(0))->RelevantPortals.IsEmpty());
        EXPECT_FALSE(G.Net(G.ServerCharacter(0))->bRelevanceSaved);
        EXPECT_NE(G.CopyOn(1, G.ServerCharacter(0)), nullptr);
    }
}

// Follows one report through the machines: on the first tick the client lists the portal and
// sends, on the second the server lists its own portal and changes the character, and after the
// third the distant client has a copy.
TEST(NetPlayerComponentTest, NearPortalReportsMakeTheCharacterRelevantEverywhereUntilTheLastGoesFar)
{
    FNetPortalGame G;
    ACharacter* Walker = G.ServerCharacter(0);
    // ClientNet and ServerNet are the same player's component on two machines. Each keeps its own
    // RelevantPortals, filled with the portals of its own world.
    UQM_PortalNetPlayerComponent* ClientNet = G.Net(G.OwnCharacter(0));
    UQM_PortalNetPlayerComponent* ServerNet = G.Net(Walker);
    G.Place(1, FVector(-40000, 0, 100)); // far beyond the cull distance of everybody
    G.Place(0, FVector(700, 0, 100));    // 300 units from portal A
    G.Tick();
    EXPECT_THAT(ClientNet->RelevantPortals, ::testing::ElementsAre(PortalA(G.Client(0))));
    EXPECT_TRUE(ServerNet->RelevantPortals.IsEmpty()) << "the report is on its way";
    G.Tick();
    EXPECT_THAT(ServerNet->RelevantPortals, ::testing::ElementsAre(PortalA(G.Server())));
    EXPECT_TRUE(ServerNet->bRelevanceSaved);
    EXPECT_FALSE(ServerNet->bSavedAlwaysRelevant);
    EXPECT_EQ(ServerNet->SavedNetCullDistanceSquared, DefaultCull);
    EXPECT_TRUE(Walker->bAlwaysRelevant);
    EXPECT_EQ(Walker->NetCullDistanceSquared, 0.0f);
    G.Tick();
    EXPECT_NE(G.CopyOn(1, Walker), nullptr) << "seen 40000 units away";
    EXPECT_EQ(G.CopyOn(1, G.HostCharacter()), nullptr) << "the host, by distance, is not";

    // Portals report every tick, the server hears only changes: what it forgets is not sent again.
    ServerNet->RelevantPortals.Empty();
    G.Tick(5);
    EXPECT_TRUE(ServerNet->RelevantPortals.IsEmpty());
    EXPECT_THAT(ClientNet->RelevantPortals, ::testing::ElementsAre(PortalA(G.Client(0))));

    // Far again: the far report finds nothing to remove and still restores the saved settings.
    G.Place(0, FVector(-3000, 0, 100));
    // One tick for the client to notice the distance and send, one for the server to receive.
    G.Tick(2);
    EXPECT_TRUE(ClientNet->RelevantPortals.IsEmpty());
    EXPECT_FALSE(Walker->bAlwaysRelevant);
    EXPECT_EQ(Walker->NetCullDistanceSquared, DefaultCull);
    G.Tick();
    EXPECT_EQ(G.CopyOn(1, Walker), nullptr) << "37000 units away, beyond the cull distance";
    // The other client moves instead of the walker, so only distance can bring the copy back: 7000
    // squared is 49 million, below DefaultCull, where 37000 squared was 1369 million.
    G.Place(1, FVector(-10000, 0, 100));
    G.Tick(2);
    EXPECT_NE(G.CopyOn(1, Walker), nullptr) << "7000 units away: relevant by distance";
}

// Calls the RPC on the server itself, where its body runs at once, so the settings can be checked
// after each step without a tick.
TEST(NetPlayerComponentTest, ServerRestoresTheSettingsSavedAtTheFirstReportWhenNoPortalIsLeft)
{
    struct FStep
    {
        int32 Portal; // 0: A, 1: B, -1: null
        bool bRelevant;
        bool bExpectAlways;
        float ExpectCull;
    };
    struct FCase
    {
        const char* Name;
        std::vector<FStep> Steps;
    };
    // 2000 units squared, unlike DefaultCull, so that a restore to the default instead of to the
    // saved value would fail.
    constexpr float Own = 4.0e6f; // the character's own cull distance squared
    // In the first row, A near saves Own and sets the cull distance to 0, B near changes nothing
    // more, A far leaves B in the list, and B far empties the list and puts Own back.
    const FCase Cases[] = {
        {"near two, far one by one",
         {{0, true, true, 0}, {1, true, true, 0}, {0, false, true, 0}, {1, false, false, Own}}},
        {"a repeated near report counts once",
         {{0, true, true, 0}, {0, true, true, 0}, {0, false, false, Own}}},
        {"far for a portal never reported",
         {{0, false, false, Own}, {1, true, true, 0}, {0, false, true, 0}}},
        {"a null portal changes nothing", {{-1, true, false, Own}, {-1, false, false, Own}}},
    };
    FNetPortalGame G(FNetPortalOptions{.bDedicated = true, .NumClients = 1});
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A fresh component on the server's character, run through the RPC on the server (local there).
        ACharacter* Character = G.ServerCharacter(0);
        // The saved settings live in the component, so a new one for each case keeps an earlier
        // save from being used again.
        auto* Net =
            NewObject<UQM_PortalNetPlayerComponent>(Character, UQM_PortalNetPlayerComponent::StaticClass());
        // The character is shared by all cases and must be reset: the third case ends with B still
        // listed, which leaves it always relevant with a cull distance of 0.
        Character->bAlwaysRelevant = false;
        Character->NetCullDistanceSquared = Own;
        AQM_PortalActor* Portals[] = {PortalA(G.Server()),
                                      FNetPortalGame::Placed<AQM_PortalActor>(G.Server(), "PortalB")};
        for (size_t I = 0; I < Case.Steps.size(); ++I)
        {
            SCOPED_TRACE(I);
            const FStep& Step = Case.Steps[I];
            Net->SetServerNetRelevance(Step.Portal < 0 ? nullptr : Portals[Step.Portal], Step.bRelevant);
            EXPECT_EQ(Character->bAlwaysRelevant, Step.bExpectAlways);
            EXPECT_EQ(Character->NetCullDistanceSquared, Step.ExpectCull);
        }
        // The row that starts with a null portal has no real portal in any step, so it must end
        // with nothing saved. Each other row has a near report for a real portal.
        EXPECT_EQ(Net->bRelevanceSaved, Case.Steps[0].Portal >= 0);
        Net->DestroyComponent();
    }

    // Saved once in the component's life: a later restore puts back the first settings.
    ACharacter* Character = G.ServerCharacter(0);
    UQM_PortalNetPlayerComponent* Net = G.Net(Character);
    Character->NetCullDistanceSquared = Own;
    Net->SetServerNetRelevance(PortalA(G.Server()), true);
    Net->SetServerNetRelevance(PortalA(G.Server()), false);
    // If the second near report saved again, it would store these values, and the last restore
    // would return true and 1 instead of false and Own.
    Character->bAlwaysRelevant = true;
    Character->NetCullDistanceSquared = 1.0f;
    Net->SetServerNetRelevance(PortalA(G.Server()), true);
    Net->SetServerNetRelevance(PortalA(G.Server()), false);
    EXPECT_FALSE(Character->bAlwaysRelevant);
    EXPECT_EQ(Character->NetCullDistanceSquared, Own);
}

// The owning client's call goes to the server and from there to the clients. After one tick the
// server's character and the other client's copy stand at the target, while the sender's own copy
// is left where it was.
TEST(NetPlayerComponentTest, ActivatePortalMovesTheCharacterOnTheServerAndOtherClientsAndSetsTheirTravellers)
{
    FNetPortalOptions Options;
    Options.bCharacterHasPlayerComponent = true; // so the server's character has a traveller too
    FNetPortalGame G(Options);
    ACharacter* OnServer = G.ServerCharacter(0);
    TArray<ETeleportType> ServerTeleports;
    // The final location doesn't tell how the character was moved, so the teleport type is
    // recorded as the move happens. Other transform updates may be recorded too, hence Contains
    // below.
    OnServer->GetRootComponent()->TransformUpdated.AddLambda(
        [&ServerTeleports](USceneComponent*, EUpdateTransformFlags, ETeleportType Teleport)
        { ServerTeleports.Add(Teleport); });
    const FVector Location(-2500.0, 300.0, 100.0);
    // The order is pitch, yaw, roll, so this is a turn of 45 degrees about the vertical axis.
    const FRotator Rotation(0.0, 45.0, 0.0);

    G.Net(G.OwnCharacter(0))
        ->ActivatePortal(Location, Rotation, true, EQM_LightChannels::Channel2, EQM_LightChannels::Channel1);
    EXPECT_NE(G.OwnCharacter(0)->GetActorLocation(), Location) << "no body runs on the sending client";
    G.Tick();

    EXPECT_THAT(ServerTeleports, ::testing::Contains(ETeleportType::ResetPhysics));
    // The owning client has crossed already, so the echo of its own crossing leaves it alone.
    EXPECT_FALSE(NearlyEqual(G.OwnCharacter(0)->GetActorLocation(), Location));
    EXPECT_FALSE(G.OwnCharacter(0)->FindComponentByClass<UQM_PortalActorComponent>()->AtTargetPortal);
    for (ACharacter* Character : {OnServer, G.CopyOn(1, OnServer)})
    {
        SCOPED_TRACE(*G.Game.GetMachineName(Character->GetWorld()));
        EXPECT_TRUE(NearlyEqual(Character->GetActorLocation(), Location));
        // The server only moves the character. Its traveller exists but keeps its state and its
        // lighting channel, as crossing visuals are set on the other client alone.
        const bool bClient = Character->GetWorld() != G.Server();
        EXPECT_TRUE(NearlyEqual(Character->GetActorRotation(), Rotation));
        auto* Traveller = Character->FindComponentByClass<UQM_PortalActorComponent>();
        ASSERT_NE(Traveller, nullptr);
        EXPECT_EQ(Traveller->AtTargetPortal, bClient);
        // The call named Channel2 first and Channel1 second. On the other client the mesh
        // therefore leaves channel 0 for channel 2 and the twin is on channel 1, while the
        // server's mesh stays on channel 0.
        const FLightingChannels Mesh = Character->GetMesh()->LightingChannels;
        EXPECT_EQ(Mesh.bChannel2, bClient) << "the character's primitives on UseChannel";
        EXPECT_EQ(Mesh.bChannel0, !bClient);
        if (bClient)
        {
            ASSERT_NE(Traveller->PortalTwin.Get(), nullptr);
            EXPECT_TRUE(Traveller->PortalTwin->LightingChannels.bChannel1) << "the twin on ResetChannel";
        }
    }
}

// Client 0 calls the RPCs on client 1's character, first with the copy's real role and then with a
// role it has given itself. The owner's call at the end is the control: it shows that the same RPC
// works when the right machine sends it.
TEST(NetPlayerComponentTest, ServerRpcsOnAnotherPlayersCharacterAreDropped)
{
    FNetPortalGame G;
    ACharacter* Victim = G.ServerCharacter(1);
    const FVector Start = Victim->GetActorLocation();
    // Sends each kind of call through the given copy, then checks the server's character.
    // bIsInPortal is also read on the owner's machine, so that a value arriving there would be
    // noticed.
    const auto Attack = [&](ACharacter* Copy)
    {
        UQM_PortalNetPlayerComponent* Net = G.Net(Copy);
        Net->SetServerClientMovement(true);
        Net->SetServerInPortal(true);
        Net->ActivatePortal(FVector(8000, 0, 100), FRotator::ZeroRotator, true, EQM_LightChannels::Channel1,
                            EQM_LightChannels::Channel2);
        G.Tick(2);
        UCharacterMovementComponent* Movement = Victim->GetCharacterMovement();
        EXPECT_FALSE(Movement->bIgnoreClientMovementErrorChecksAndCorrection);
        EXPECT_FALSE(Movement->bServerAcceptClientAuthoritativePosition);
        EXPECT_FALSE(G.Net(Victim)->bIsInPortal);
        EXPECT_FALSE(G.Net(G.OwnCharacter(1))->bIsInPortal);
        EXPECT_EQ(Victim->GetActorLocation(), Start);
    };
    {
        SCOPED_TRACE("an honest client does not send it");
        Attack(G.CopyOn(0, Victim));
    }
    {
        SCOPED_TRACE("a client claiming the character: the server drops it");
        ACharacter* Claimed = G.CopyOn(0, Victim);
        // Changes the role on client 0 only, which is enough to let the calls leave that client.
        // The server's own idea of who owns the character stays as it was, and that is what
        // decides there.
        Claimed->SetRole(ROLE_AutonomousProxy);
        Attack(Claimed);
        // Put back so that the owner's call below runs in a game with its usual roles.
        Claimed->SetRole(ROLE_SimulatedProxy);
    }
    // The owner's own calls go through.
    G.Net(G.OwnCharacter(1))->SetServerClientMovement(true);
    G.Tick();
    EXPECT_TRUE(Victim->GetCharacterMovement()->bIgnoreClientMovementErrorChecksAndCorrection);
    EXPECT_TRUE(Victim->GetCharacterMovement()->bServerAcceptClientAuthoritativePosition);
}

// An object reference crosses the network as something the receiver must find in its own world.
// All four calls that carry one are sent with an object the server can't find, and then two of
// them with placed objects as the control.
TEST(NetPlayerComponentTest, ObjectsTheServerDoesNotHaveArriveAsNullAndChangeNothing)
{
    FNetPortalGame G(FNetPortalOptions{.bDedicated = true, .NumClients = 1, .bCave = true});
    UWorld* Client = G.Client(0);
    // Spawned on the client alone, during play: their paths mean nothing on the server.
    auto* Lonely =
        NetPortalTest::Spawn<AQM_PortalActor>(Client, "LonelyPortal", FVector(-30000, 0, 100), 0.0);
    auto* LonelyManager = NetPortalTest::Spawn<AQM_PortalLevelStreamManager>(Client, "LonelyManager",
                                                                             FVector(-30000, 0, 0), 0.0);
    UQM_PortalNetPlayerComponent* Net = G.Net(G.OwnCharacter(0));
    UQM_PortalNetPlayerComponent* ServerNet = G.Net(G.ServerCharacter(0));
    auto* ServerManager = FNetPortalGame::Placed<AQM_PortalLevelStreamManager>(G.Server(), "CaveManager");
    // No field is zero, so bounds that reached the cave's manager by mistake would show against
    // its radius of 0.
    const FBoxSphereBounds Bounds(FVector(1, 2, 3), FVector(10, 10, 10), 17.0);

    Net->SetServerNetRelevance(Lonely, true);
    Net->ServerLoadLevel(LonelyManager);
    Net->SetServerShouldBeLoaded(LonelyManager, true);
    Net->SetLevelBounds(LonelyManager, Bounds);
    // Longer than the single tick the placed objects need below, so an unchanged server doesn't
    // just mean that the calls are still on their way.
    G.Tick(3);
    EXPECT_FALSE(ServerNet->bRelevanceSaved);
    EXPECT_TRUE(ServerNet->RelevantPortals.IsEmpty());
    // The calls for the lonely manager mustn't fall back on the one manager the server does have,
    // so that one is checked for a level and for bounds.
    EXPECT_TRUE(ServerManager->StreamingLevel.IsNull());
    EXPECT_EQ(ServerManager->LevelBounds.SphereRadius, 0.0);
    EXPECT_TRUE(ULevelStreamingSubsystem::Get(G.Server())->GetStreamingLevels().IsEmpty());

    // The placed ones resolve to the server's own.
    Net->SetServerNetRelevance(PortalA(Client), true);
    Net->SetLevelBounds(FNetPortalGame::Placed<AQM_PortalLevelStreamManager>(Client, "CaveManager"), Bounds);
    G.Tick();
    EXPECT_THAT(ServerNet->RelevantPortals, ::testing::ElementsAre(PortalA(G.Server())));
    EXPECT_EQ(ServerManager->LevelBounds.Origin, Bounds.Origin);
    EXPECT_EQ(ServerManager->LevelBounds.BoxExtent, Bounds.BoxExtent);
    EXPECT_EQ(ServerManager->LevelBounds.SphereRadius, Bounds.SphereRadius);
}

namespace
{
AQM_PortalLevelStreamManager* CaveManager(UWorld* World)
{
    return FNetPortalGame::Placed<AQM_PortalLevelStreamManager>(World, "CaveManager");
}

// Null until this machine's manager has made its streaming level. A null therefore means that no
// load has started here, unlike a level that exists and is still loading.
ULevelStreamingDynamic* Instance(UWorld* World)
{
    return CaveManager(World)->StreamingLevel.Get();
}

// A missing level counts as Removed, so callers may pass null. Only the two settled loaded states
// count: a level still loading, or in any other state, gives false.
bool IsLoaded(const ULevelStreamingDynamic* Level)
{
    const ELevelStreamingState State =
        Level ? Level->GetLevelStreamingState() : ELevelStreamingState::Removed;
    return State == ELevelStreamingState::LoadedNotVisible || State == ELevelStreamingState::LoadedVisible;
}
} // namespace

// The client lists its manager as pending and asks. The server makes its copy, remembers the
// client in PendingClients and answers once that copy has loaded. The answer lets the client make
// its own copy and ends both waits.
TEST(NetPlayerComponentTest, ClientLevelWaitsForTheServersCopyAndLaterAsksAreAnsweredAtOnce)
{
    FNetPortalGame G(FNetPortalOptions{.bCave = true});
    UQM_PortalNetPlayerComponent* Net = G.Net(G.OwnCharacter(0));
    AQM_PortalLevelStreamManager* Mine = CaveManager(G.Client(0));
    AQM_PortalLevelStreamManager* Servers = CaveManager(G.Server());
    G.Place(0, NetPortalTest::CaveEntranceLocation - FVector(0, 1000, 0));
    // Stops at the tick in which the request is listed, before the server has handled it, so
    // neither machine has a copy at that point.
    G.TickUntil([&] { return !Net->PendingLevelRequests.IsEmpty(); }, 10);
    ASSERT_THAT(Net->PendingLevelRequests, ::testing::ElementsAre(Mine)) << "the wanted level is asked for";
    EXPECT_EQ(Instance(G.Client(0)), nullptr);
    EXPECT_EQ(Instance(G.Server()), nullptr);

    G.Tick();
    ASSERT_NE(Instance(G.Server()), nullptr) << "the server makes its copy";
    EXPECT_FALSE(IsLoaded(Instance(G.Server())));
    EXPECT_EQ(Servers->PendingClients.Num(), 1);
    int32 Frames = 0;
    // Checks the order after every tick: the client may have a copy only if the server's is
    // loaded. The 20 frames keep a lost answer from hanging the test; the ASSERT after the loop
    // then fails.
    while (!Instance(G.Client(0)) && Frames++ < 20)
    {
        G.Tick();
        EXPECT_TRUE(Instance(G.Client(0)) == nullptr || IsLoaded(Instance(G.Server())))
            << "the answer comes once the server's copy has loaded";
    }
    ASSERT_NE(Instance(G.Client(0)), nullptr) << "the answer makes the client's own copy";
    EXPECT_TRUE(Net->PendingLevelRequests.IsEmpty());
    EXPECT_TRUE(Servers->PendingClients.IsEmpty());

    // Once shown, the client's bounds reach the server.
    G.TickUntil([&] { return Mine->LevelBounds.SphereRadius > 0.0; }, 20);
    ASSERT_GT(Mine->LevelBounds.SphereRadius, 0.0);
    G.Tick();
    EXPECT_EQ(Servers->LevelBounds.Origin, Mine->LevelBounds.Origin);
    EXPECT_EQ(Servers->LevelBounds.BoxExtent, Mine->LevelBounds.BoxExtent);
    EXPECT_EQ(Servers->LevelBounds.SphereRadius, Mine->LevelBounds.SphereRadius);

    // The second client asks after the server's copy exists: answered on arrival.
    UQM_PortalNetPlayerComponent* Second = G.Net(G.OwnCharacter(1));
    G.Place(1, NetPortalTest::CaveEntranceLocation + FVector(0, 1000, 0));
    G.TickUntil([&] { return !Second->PendingLevelRequests.IsEmpty(); }, 10);
    ASSERT_EQ(Second->PendingLevelRequests.Num(), 1);
    // One tick is enough here, unlike for the first client, as the server's copy is already loaded
    // and the answer has nothing to wait for.
    G.Tick();
    EXPECT_NE(Instance(G.Client(1)), nullptr);
    EXPECT_TRUE(Second->PendingLevelRequests.IsEmpty());
    EXPECT_EQ(Instance(G.Server()), ULevelStreamingSubsystem::Get(G.Server())->GetStreamingLevels()[0])
        << "one copy on the server";
    EXPECT_EQ(ULevelStreamingSubsystem::Get(G.Server())->GetStreamingLevels().Num(), 1);
}

// The server calls the RPC on its copy of the client's component and it runs on the owning client,
// which finds its own manager and starts the load. No entry in PendingLevelRequests is needed for
// that.
TEST(NetPlayerComponentTest, ClientLoadLevelRequestsTheLoadEvenWhenTheClientDidNotAsk)
{
    FNetPortalGame G(FNetPortalOptions{.bDedicated = true, .NumClients = 1, .bCave = true});
    // Far from the cave: the client wants nothing, the server sends the answer anyway.
    G.Net(G.ServerCharacter(0))->ClientLoadLevel(CaveManager(G.Server()));
    EXPECT_EQ(Instance(G.Server()), nullptr) << "a Client RPC has no body on the server";
    G.Tick();
    EXPECT_NE(Instance(G.Client(0)), nullptr);
}

TEST(NetPlayerComponentTest, ServerUnloadsAtAClientsRequestOnlyWhenAllowedAndNobodyNeedsTheLevel)
{
    struct FCase
    {
        const char* Name;
        bool bHubAllows;
        bool bSomeoneInPortal;
        bool bSomeoneInBounds;
        bool bUnloads;
    };
    // Each row that keeps the level has a single reason to do so, which shows that any one of the
    // three is enough. Only the last row has none.
    const FCase Cases[] = {
        {"the hub forbids it", false, false, false, false},
        {"a character stands in a portal", true, true, false, false},
        {"a character stands inside the bounds", true, false, true, false},
        {"allowed and unneeded", true, false, false, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FNetPortalGame G(FNetPortalOptions{
            .bDedicated = true, .NumClients = 1, .bUnloadLevelOnServer = Case.bHubAllows, .bCave = true});
        UQM_PortalNetPlayerComponent* Net = G.Net(G.OwnCharacter(0));
        AQM_PortalLevelStreamManager* Mine = CaveManager(G.Client(0));
        // Sent by hand, so the character needn't walk to the cave to get the server's copy loaded.
        Net->ServerLoadLevel(Mine);
        G.Tick(6);
        ULevelStreamingDynamic* Level = Instance(G.Server());
        ASSERT_TRUE(IsLoaded(Level));
        ACharacter* Character = G.ServerCharacter(0);
        // Set directly on the server, whose own data decides about the unload. This tests the rule
        // without a real crossing.
        G.Net(Character)->bIsInPortal = Case.bSomeoneInPortal;
        // The box is centred on the character, so it stands inside; 173 is about 100 times the
        // square root of 3, the radius of a sphere around that box. Otherwise the bounds are a
        // single point at the origin.
        CaveManager(G.Server())->LevelBounds =
            Case.bSomeoneInBounds
                ? FBoxSphereBounds(Character->GetActorLocation(), FVector(100, 100, 100), 173.0)
                : FBoxSphereBounds(FVector(0, 0, 0), FVector(0, 0, 0), 0.0);

        Net->SetServerShouldBeLoaded(Mine, false);
        G.Tick();
        // ShouldBeLoaded is the wish, which changes as soon as the request is handled. The
        // unloading itself takes further ticks, so the state is checked only after six more.
        EXPECT_EQ(Level->ShouldBeLoaded(), !Case.bUnloads);
        if (!Case.bUnloads)
            continue;
        // Once unloaded, a client's request loads it again.
        G.Tick(6);
        ASSERT_EQ(Level->GetLevelStreamingState(), ELevelStreamingState::Unloaded);
        // The server keeps the streaming level object after unloading, so the new request turns
        // the same one back on and Level remains the pointer to check.
        Net->SetServerShouldBeLoaded(Mine, true);
        G.Tick();
        EXPECT_TRUE(Level->ShouldBeLoaded());
        G.Tick(6);
        EXPECT_TRUE(IsLoaded(Level));
    }
}

// The same component without a network: it does its local setup, but moving to a place that makes
// a client report portal A leaves the list and the relevance alone.
TEST(NetPlayerComponentTest, StandaloneCharacterGetsItsRenderTargetAndPlayerComponentButSendsNothing)
{
    FPortalWorld W;
    // The map comes before BeginPlay, so the hub is in the world when the character's component
    // looks for it and takes its player class.
    NetPortalTest::BuildMap(W.World, FNetPortalOptions{});
    UGameplayStatics::CreatePlayer(W.World, 0, true);
    W.BeginPlay();
    ACharacter* Character = UGameplayStatics::GetPlayerCharacter(W.World, 0);
    UQM_PortalNetPlayerComponent* Net = FNetPortalGame::Net(Character);
    ASSERT_NE(Net, nullptr);
    EXPECT_NE(Net->PlayerRenderTarget.Get(), nullptr);
    EXPECT_EQ(NumOfHubClass(Character), 1);
    Character->SetActorLocation(FVector(700, 0, 100));
    W.Tick(3);
    EXPECT_TRUE(Net->RelevantPortals.IsEmpty()) << "no relevance reports without a network";
    EXPECT_FALSE(Character->bAlwaysRelevant);
}

namespace
{
/** The live portals of a relevance list. */
TArray<AQM_PortalActor*> Listed(const UQM_PortalNetPlayerComponent* Net)
{
    TArray<AQM_PortalActor*> Out;
    for (const TWeakObjectPtr<AQM_PortalActor>& Entry : Net->RelevantPortals)
    {
        // Skips weak pointers whose portal is gone. An empty result here doesn't prove an empty
        // list, so tests that care about dead entries check RelevantPortals itself.
        if (AQM_PortalActor* Portal = Entry.Get())
            Out.Add(Portal);
    }
    return Out;
}
} // namespace

// A portal that is gone or no longer ticks can't send its far report in the usual way, yet the
// character must get its own settings back. The cases cover the client's portal ending its reports
// and the server's portal disappearing under a client that still lists its own.
TEST(NetPlayerComponentTest, APortalThatLeavesPlayOrStopsTickingNoLongerKeepsTheCharacterRelevant)
{
    struct FCase
    {
        const char* Name;
        std::function<void(FNetPortalGame&)> Act;
        bool bClientStillLists; // the client's portal still plays, ticks and is near
    };
    // Looks the portal up when the case runs, because every case plays in a new game with new
    // actors.
    const auto Portal = [](UWorld* World, const char* Name)
    { return FNetPortalGame::Placed<AQM_PortalActor>(World, Name); };
    const FCase Cases[] = {
        {"destroyed on the client", [&](FNetPortalGame& G) { Portal(G.Client(0), "PortalA")->Destroy(); },
         false},
        {"destroyed on every machine",
         [&](FNetPortalGame& G)
         {
             for (UWorld* World : {G.Server(), G.Client(0), G.Client(1)})
                 Portal(World, "PortalA")->Destroy();
         },
         false},
        {"destroyed on the server", [&](FNetPortalGame& G) { Portal(G.Server(), "PortalA")->Destroy(); },
         true},
        {"unpaired on the client: its partner destroyed",
         [&](FNetPortalGame& G) { Portal(G.Client(0), "PortalB")->Destroy(); }, false},
        {"its tick turned off on the client",
         [&](FNetPortalGame& G) { Portal(G.Client(0), "PortalA")->SetActorTickEnabled(false); }, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FNetPortalGame G(FNetPortalOptions{.bDedicated = true});
        ACharacter* Walker = G.ServerCharacter(0);
        G.Place(1, FVector(-40000, 0, 100));
        G.Place(0, FVector(700, 0, 100)); // 300 units from portal A
        // Report sent, report received, copy made on the distant client: the ASSERTs below need
        // all three ticks.
        G.Tick(3);
        ASSERT_THAT(Listed(G.Net(Walker)), ::testing::ElementsAre(PortalA(G.Server())));
        ASSERT_TRUE(Walker->bAlwaysRelevant);
        ASSERT_NE(G.CopyOn(1, Walker), nullptr);

        Case.Act(G);
        G.Tick(3);
        // Checks the raw list and not Listed, which would hide a leftover entry for a destroyed
        // portal.
        EXPECT_TRUE(G.Net(Walker)->RelevantPortals.IsEmpty()) << "no entry left, not even a gone one";
        EXPECT_FALSE(Walker->bAlwaysRelevant);
        EXPECT_EQ(Walker->NetCullDistanceSquared, DefaultCull);
        EXPECT_EQ(G.CopyOn(1, Walker), nullptr) << "40000 units away, beyond the cull distance";
        // The client's list is right to keep its entry when only the server's portal was
        // destroyed, as its own portal is still near and ticking.
        EXPECT_EQ(G.Net(G.OwnCharacter(0))->RelevantPortals.Num(), Case.bClientStillLists ? 1 : 0);
    }

    // A portal that ticks again reports again.
    FNetPortalGame G(FNetPortalOptions{.bDedicated = true, .NumClients = 1});
    G.Place(0, FVector(700, 0, 100));
    G.Tick(3);
    PortalA(G.Client(0))->SetActorTickEnabled(false);
    G.Tick(3);
    ASSERT_FALSE(G.ServerCharacter(0)->bAlwaysRelevant);
    PortalA(G.Client(0))->SetActorTickEnabled(true);
    G.Tick(3);
    EXPECT_THAT(Listed(G.Net(G.ServerCharacter(0))), ::testing::ElementsAre(PortalA(G.Server())));
    EXPECT_TRUE(G.ServerCharacter(0)->bAlwaysRelevant);
}

namespace
{
// Null while this world has no cave level, as the portal comes and goes with it. The test below
// uses that to see when the level has streamed out.
AQM_PortalActor* CavePortal(UWorld* World)
{
    TArray<AActor*> Portals;
    World->GetActorsOfClass(AQM_PortalActor::StaticClass(), Portals);
    for (AActor* Actor : Portals)
    {
        if (Actor->GetFName() == FName("CavePortal"))
            return static_cast<AQM_PortalActor*>(Actor);
    }
    return nullptr;
}
} // namespace

// Here the portal goes because its level is unloaded, not because it is destroyed by a call, and
// only the client loses it.
TEST(NetPlayerComponentTest, APortalWhoseLevelStreamsOutOnTheClientIsReportedFarAsItGoes)
{
    FNetPortalGame G(FNetPortalOptions{.bDedicated = true, .NumClients = 1, .bCave = true});
    ACharacter* Walker = G.ServerCharacter(0);
    G.Place(0, NetPortalTest::CaveEntranceLocation - FVector(0, 1000, 0));
    // The null check comes first, as the client has no level until the server has answered.
    G.TickUntil([&] { return Instance(G.Client(0)) && Instance(G.Client(0))->IsLevelVisible(); }, 60);
    ASSERT_NE(CavePortal(G.Client(0)), nullptr);
    ASSERT_NE(CavePortal(G.Server()), nullptr);
    G.Place(0, FVector(20000, 300, 100)); // by the cave's portal, inside the level's bounds
    G.Tick(3);
    ASSERT_THAT(Listed(G.Net(Walker)), ::testing::ElementsAre(CavePortal(G.Server())));

    // The client's copy of the level goes, the server's stays: the server hears of it before it goes.
    CaveManager(G.Client(0))->SetActorTickEnabled(false);
    Instance(G.Client(0))->SetShouldBeVisible(false);
    Instance(G.Client(0))->SetShouldBeLoaded(false);
    // Waits until the portal itself has left the client's world. The two ticks after it give the
    // last report time to reach the server.
    G.TickUntil([&] { return !CavePortal(G.Client(0)); }, 60);
    G.Tick(2);
    EXPECT_EQ(CavePortal(G.Client(0)), nullptr);
    EXPECT_NE(CavePortal(G.Server()), nullptr);
    // The server's portal is still there, so its entry can't have been dropped as a dead one: it
    // must have been removed by the client's far report.
    EXPECT_TRUE(G.Net(Walker)->RelevantPortals.IsEmpty());
    EXPECT_FALSE(Walker->bAlwaysRelevant);
    EXPECT_EQ(Walker->NetCullDistanceSquared, DefaultCull);
}

// Destroys the client's manager between the request and the answer. The pending entry must go with
// it, and the late answer must not start a load.
TEST(NetPlayerComponentTest, AManagerThatLeavesPlayBeforeItsAnswerIsNoLongerPending)
{
    FNetPortalGame G(FNetPortalOptions{.bDedicated = true, .NumClients = 1, .bCave = true});
    UQM_PortalNetPlayerComponent* Net = G.Net(G.OwnCharacter(0));
    AQM_PortalLevelStreamManager* Mine = CaveManager(G.Client(0));
    G.Place(0, NetPortalTest::CaveEntranceLocation - FVector(0, 1000, 0));
    G.TickUntil([&] { return !Net->PendingLevelRequests.IsEmpty(); }, 10);
    ASSERT_THAT(Net->PendingLevelRequests, ::testing::ElementsAre(Mine));
    // Mine is a raw pointer and mustn't be used once the actor is destroyed. The weak pointer can
    // still be asked afterwards whether it is gone.
    const TWeakObjectPtr<AQM_PortalLevelStreamManager> Asked(Mine);
    Mine->Destroy();
    G.Tick();
    EXPECT_TRUE(Net->PendingLevelRequests.IsEmpty());
    // The answer comes for a manager the client no longer has: nothing happens.
    G.Tick(20);
    EXPECT_TRUE(ULevelStreamingSubsystem::Get(G.Client(0))->GetStreamingLevels().IsEmpty());
    EXPECT_FALSE(Asked.IsValid());
}
