// Machines of a networked game, player characters replicated with their roles, and relevance.
#include "NetConnection.h"
#include "NetTestGame.h"

TEST(NetGameTest, MachinesHavePrefixedWorldsAndAreFreedWithTheGame)
{
    // The count is taken outside the inner block because G is destroyed at that block's closing
    // brace, and the last check compares against this value once its worlds are gone.
    const int32 WorldsBefore = UWorld::GetAllWorlds().Num();
    {
        FNetTestGame G;
        ASSERT_EQ(G.Game.GetNumClients(), 2);
        EXPECT_EQ(G.Server()->GetNetMode(), NM_ListenServer);
        EXPECT_EQ(G.Client(1)->GetNetMode(), NM_Client);
        // Client indices start at 0, so with two clients index 2 is one past the last and gives
        // null.
        EXPECT_EQ(G.Game.GetClientWorld(2), nullptr);
        EXPECT_EQ(G.Game.GetMachineName(G.Server()), "Server");
        EXPECT_EQ(G.Game.GetMachineName(G.Client(1)), "Client 1");
        // The number in the prefix is the client index plus one, as M0_ belongs to the server:
        // client 0 gets M1_ and client 1 gets M2_.
        EXPECT_EQ(G.Game.GetMachinePrefix(G.Client(0)), "M1_");
        // Placed actors have the same paths everywhere but for the machine prefix.
        EXPECT_EQ(G.Marker(G.Server())->GetPathName(), "/Game/Maps/M0_Hall.Hall:PersistentLevel.Marker");
        EXPECT_EQ(G.Marker(G.Client(1))->GetPathName(), "/Game/Maps/M2_Hall.Hall:PersistentLevel.Marker");
        // One world for the server and one for each of the two clients.
        EXPECT_EQ(UWorld::GetAllWorlds().Num(), WorldsBefore + 3);

        // A world created outside the game belongs to no machine, so its name is empty. It has to
        // be destroyed here, or the final count would be one too high.
        UWorld* Standalone = UWorld::CreateWorld(EWorldType::Game, FName("Hall"));
        EXPECT_EQ(G.Game.GetMachineName(Standalone), "");
        Standalone->DestroyWorld();
    }
    EXPECT_EQ(UWorld::GetAllWorlds().Num(), WorldsBefore);
}

TEST(NetGameTest, EachClientPossessesItsAutonomousCharacterAndSimulatesTheOthers)
{
    FNetTestGame G;
    ANetTestCharacter* Host = G.HostCharacter();
    ASSERT_NE(Host, nullptr);
    EXPECT_EQ(Host->GetLocalRole(), ROLE_Authority);
    for (int32 Owner = 0; Owner < 2; ++Owner)
    {
        ANetTestCharacter* OnServer = G.ServerCharacter(Owner);
        ASSERT_NE(OnServer, nullptr);
        EXPECT_EQ(OnServer->GetLocalRole(), ROLE_Authority);
        // The remote role is what the owning client's copy gets as its local role, which the
        // second loop checks from the other side.
        EXPECT_EQ(OnServer->GetRemoteRole(), ROLE_AutonomousProxy);
        EXPECT_FALSE(OnServer->IsLocallyControlled()) << "the client drives it";
        APlayerController* Controller = G.Game.GetServerController(Owner);
        EXPECT_EQ(OnServer->GetOwner(), Controller);
        // The server's controller for a remote player has that client's connection as its player.
        // This ties the character, through its owner, to one client.
        EXPECT_EQ(Controller->Player.Get(), G.Game.GetClientConnection(Owner));
    }
    for (int32 Viewer = 0; Viewer < 2; ++Viewer)
    {
        SCOPED_TRACE(Viewer);
        EXPECT_EQ(FNetTestGame::NumCharacters(G.Client(Viewer)), 3);
        ANetTestCharacter* Own = G.OwnCharacter(Viewer);
        ASSERT_NE(Own, nullptr);
        // The two lookups are independent: OwnCharacter asks the client's world for its player 0,
        // while CopyOn maps the server's actor to its copy. Equality shows that the client
        // possesses the replicated character and not a second one spawned locally.
        EXPECT_EQ(Own, G.CopyOn(Viewer, G.ServerCharacter(Viewer)));
        EXPECT_EQ(Own->GetLocalRole(), ROLE_AutonomousProxy);
        EXPECT_TRUE(Own->IsLocallyControlled());
        EXPECT_NE(Own->Recorder, nullptr) << "the class's components exist on the client";
        EXPECT_EQ(Own->GetName(), G.ServerCharacter(Viewer)->GetName());
        // The index 1 - Viewer picks the other client: viewer 0 checks character 1, and viewer 1
        // checks character 0.
        const AActor* Others[] = {Host, G.ServerCharacter(1 - Viewer)};
        for (const AActor* Other : Others)
        {
            ANetTestCharacter* Copy = G.CopyOn(Viewer, Other);
            ASSERT_NE(Copy, nullptr);
            EXPECT_EQ(Copy->GetWorld(), G.Client(Viewer));
            EXPECT_EQ(Copy->GetLocalRole(), ROLE_SimulatedProxy);
            EXPECT_EQ(Copy->GetController(), nullptr);
            EXPECT_TRUE(Copy->HasActorBegunPlay());
        }
    }
}

TEST(NetGameTest, DedicatedServerHasNoPlayerOfItsOwn)
{
    FNetTestGame G(1, true);
    EXPECT_EQ(G.Server()->GetNetMode(), NM_DedicatedServer);
    // HostCharacter looks up player 0 in the server's world, which on a listen server is the host
    // but here is the first client to join.
    EXPECT_EQ(G.HostCharacter(), G.ServerCharacter(0)) << "player index 0 is the remote player";
    EXPECT_EQ(FNetTestGame::NumCharacters(G.Server()), 1);
    EXPECT_EQ(FNetTestGame::NumCharacters(G.Client(0)), 1);
    ASSERT_NE(G.OwnCharacter(0), nullptr);
    EXPECT_EQ(G.OwnCharacter(0)->GetLocalRole(), ROLE_AutonomousProxy);
}

TEST(NetGameTest, SimulatedProxiesFollowTheServersLocationRotationAndVelocity)
{
    FNetTestGame G;
    APlayerController* HostController = UGameplayStatics::GetPlayerController(G.Server(), 0);
    // A yaw of 90 degrees faces along +Y, the direction of the movement input below.
    HostController->SetControlRotation(FRotator(0, 90, 0));
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        HostController->AddMovementInput(FVector(0, 1, 0));
        G.Tick();
    }
    ANetTestCharacter* Host = G.HostCharacter();
    // Without this check the comparisons below would also pass for a host that never moved. Five
    // frames of 1/60 s at 600 units/s give at most 50 units, so 40 leaves room for a slower start.
    ASSERT_GT(Host->GetActorLocation().Y, 40.0) << "the host walked";
    for (int32 Viewer = 0; Viewer < 2; ++Viewer)
    {
        ANetTestCharacter* Copy = G.CopyOn(Viewer, Host);
        ASSERT_NE(Copy, nullptr);
        // The comparison is exact and no extra tick comes first: the copies must show the state
        // the host reached in that same frame.
        EXPECT_EQ(Copy->GetActorLocation(), Host->GetActorLocation());
        EXPECT_EQ(Copy->GetActorRotation(), Host->GetActorRotation());
        EXPECT_EQ(Copy->GetVelocity(), Host->GetVelocity());
    }
}

TEST(NetGameTest, CopiesExistOnlyWhileRelevant)
{
    // Client 0 views from the origin; the host's character is placed and flagged, then checked a frame on.
    struct FCase
    {
        const char* Name;
        double Distance;
        bool bAlwaysRelevant;
        bool bOnlyRelevantToOwner;
        bool bRelevant;
    };
    // The cases share one game and run in this order, so each starts with what the last one left.
    // The copy is lost at 1001, comes back once always relevant, is lost again when limited to its
    // owner, and the last case needs it to be created anew.
    const FCase Cases[] = {
        {"inside the cull distance", 999.0, false, false, true},
        {"outside the cull distance", 1001.0, false, false, false},
        {"always relevant outside it", 1001.0, true, false, true},
        {"always relevant at any distance", 1.0e6, true, false, true},
        {"near, but only relevant to its owner", 10.0, false, true, false},
        {"near again", 10.0, false, false, true},
    };
    FNetTestGame G;
    ANetTestCharacter* Host = G.HostCharacter();
    // The limit is stored squared, so 1000 units are written as 1000 * 1000, and the distances 999
    // and 1001 fall just on either side of it.
    Host->NetCullDistanceSquared = 1000.0f * 1000.0f;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Host->SetActorLocation(FVector(Case.Distance, 0, 0));
        Host->bAlwaysRelevant = Case.bAlwaysRelevant;
        Host->bOnlyRelevantToOwner = Case.bOnlyRelevantToOwner;
        G.Tick();
        // The copy is looked up again for every case, since a pointer kept from an earlier one
        // could refer to a destroyed actor.
        ANetTestCharacter* Copy = G.CopyOn(0, Host);
        EXPECT_EQ(Copy != nullptr, Case.bRelevant);
        EXPECT_EQ(FNetTestGame::NumCharacters(G.Client(0)), Case.bRelevant ? 3 : 2)
            << "the copy is destroyed";
        if (Copy)
        {
            EXPECT_EQ(Copy->GetActorLocation(), Host->GetActorLocation());
            EXPECT_EQ(Copy->GetLocalRole(), ROLE_SimulatedProxy);
        }
    }
}

TEST(NetGameTest, OwnCharacterStaysRelevantToItsOwnerOnly)
{
    FNetTestGame G;
    ANetTestCharacter* Mine = G.ServerCharacter(0);
    Mine->bOnlyRelevantToOwner = true;
    // A cull distance of zero leaves ownership as the reason for client 0 to keep its copy, while
    // client 1 must lose its own.
    Mine->NetCullDistanceSquared = 0.0f;
    G.Tick();
    EXPECT_EQ(G.CopyOn(1, Mine), nullptr);
    ASSERT_NE(G.CopyOn(0, Mine), nullptr);
    EXPECT_EQ(G.OwnCharacter(0), G.CopyOn(0, Mine)) << "still possessed: never destroyed for its owner";
}
