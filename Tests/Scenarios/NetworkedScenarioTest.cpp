// A client's own character walks through portal A (facing the origin) into B (facing +Y) in a
// networked game: it tells the server on entering and leaving, crosses with a 2-unit step along its
// turned velocity and asks the server to move it; the server moves it and every other client's copy
// follows through the multicast, without the server running any portal logic of its own.
#include "Quillmere/NetPortalGame.h"

#include <gmock/gmock.h>

namespace
{
struct FMachines
{
    UQM_PortalNetPlayerComponent* Server = nullptr;
    UQM_PortalNetPlayerComponent* Own = nullptr;
    UQM_PortalNetPlayerComponent* Other = nullptr; // the second client's copy, when there is one
};

void ExpectInPortal(const FMachines& Nets, ACharacter* OnServer, bool bIn)
{
    EXPECT_EQ(OnServer->GetCharacterMovement()->bIgnoreClientMovementErrorChecksAndCorrection, bIn);
    EXPECT_EQ(OnServer->GetCharacterMovement()->bServerAcceptClientAuthoritativePosition, bIn);
    EXPECT_EQ(Nets.Server->bIsInPortal, bIn);
    EXPECT_EQ(Nets.Own->bIsInPortal, bIn);
    if (Nets.Other)
    {
        EXPECT_EQ(Nets.Other->bIsInPortal, bIn);
    }
}

void WalkThroughThePair(const FNetPortalOptions& Options)
{
    FNetPortalGame G(Options);
    UWorld* Client = G.Client(0);
    ACharacter* Own = G.OwnCharacter(0);
    ACharacter* OnServer = G.ServerCharacter(0);
    ACharacter* Copy = Options.NumClients > 1 ? G.CopyOn(1, OnServer) : nullptr;
    FMachines Nets{G.Net(OnServer), G.Net(Own), G.Net(Copy)};
    UQM_PortalPlayerComponent* Player = G.Player(Own);
    ASSERT_NE(Player, nullptr);
    AQM_PortalActor* A = FNetPortalGame::Placed<AQM_PortalActor>(Client, "PortalA");
    TArray<ETeleportType> ServerTeleports;
    OnServer->GetRootComponent()->TransformUpdated.AddLambda(
        [&ServerTeleports](USceneComponent*, EUpdateTransformFlags, ETeleportType Teleport)
        { ServerTeleports.Add(Teleport); });

    G.Place(0, FVector(700, 0, 100), 0.0);
    G.Tick();
    ExpectInPortal(Nets, OnServer, false);

    // Walk +X until the client's character enters A: the server hears it one frame later.
    int32 Frames = 0;
    while (Player->TrackedPortal.IsNull() && Frames++ < 60)
    {
        ExpectInPortal(Nets, OnServer, false);
        G.Walk(0, 1);
    }
    ASSERT_EQ(Player->TrackedPortal.Get(), A);
    G.Walk(0, 1);
    {
        SCOPED_TRACE("entered");
        ExpectInPortal(Nets, OnServer, true);
    }

    // Walk on until it crosses; its mesh reports the walking velocity, which the crossing turns.
    FVector Before;
    Frames = 0;
    while (!Player->AtTargetPortal && Frames++ < 60)
    {
        Before = Own->GetActorLocation();
        Own->GetMesh()->SetPhysicsLinearVelocity(Own->GetVelocity());
        ServerTeleports.Empty();
        G.Walk(0, 1);
    }
    ASSERT_TRUE(Player->AtTargetPortal);
    const FVector Carried = Player->TransformLocationThroughPortal(A, Before + FVector(10, 0, 0));
    const FVector Arrival = Own->GetActorLocation();
    EXPECT_TRUE(NearlyEqual(Arrival, Carried + FVector(0, 2, 0), 1e-6))
        << "2 units along the turned velocity (0, 600, 0): " << Arrival.ToString() << " from "
        << Carried.ToString();
    EXPECT_TRUE(NearlyEqual(Own->GetMesh()->GetPhysicsLinearVelocity(), FVector(0, 600, 0), 1e-3));
    EXPECT_THAT(ServerTeleports, ::testing::Not(::testing::Contains(ETeleportType::ResetPhysics)));

    G.Walk(0, 1);
    EXPECT_THAT(ServerTeleports, ::testing::Contains(ETeleportType::ResetPhysics))
        << "the server moved the character through the multicast";
    EXPECT_TRUE(NearlyEqual(OnServer->GetActorLocation(), Arrival, 1e-6));
    EXPECT_EQ(G.Player(OnServer), nullptr) << "no portal logic on the server";
    if (Copy)
    {
        UQM_PortalPlayerComponent* CopyPlayer = G.Player(Copy);
        ASSERT_NE(CopyPlayer, nullptr);
        EXPECT_TRUE(CopyPlayer->AtTargetPortal) << "set by the multicast";
        EXPECT_TRUE(Copy->GetMesh()->LightingChannels.bChannel2) << "B's channel";
        ASSERT_NE(CopyPlayer->PortalTwin.Get(), nullptr);
        EXPECT_TRUE(CopyPlayer->PortalTwin->LightingChannels.bChannel1) << "A's channel for the twin";
        EXPECT_GT(Copy->GetActorLocation().Y, 5000.0) << "in front of B";
    }

    // Walk on (now along +Y) until the client's character leaves: the server hears it one frame later.
    Frames = 0;
    while (!Player->TrackedPortal.IsNull() && Frames++ < 120)
    {
        SCOPED_TRACE(Frames);
        ExpectInPortal(Nets, OnServer, true);
        G.Walk(0, 1);
    }
    ASSERT_TRUE(Player->TrackedPortal.IsNull());
    G.Walk(0, 1);
    {
        SCOPED_TRACE("left");
        ExpectInPortal(Nets, OnServer, false);
    }
    if (Copy)
    {
        G.Walk(0, 2);
        EXPECT_TRUE(G.Player(Copy)->TrackedPortal.IsNull()) << "the copy leaves by bIsInPortal";
    }
}
} // namespace

TEST(NetworkedScenarioTest, ClientWalksThroughAPairOnAListenServerWithTwoClients)
{
    WalkThroughThePair(FNetPortalOptions{});
}

TEST(NetworkedScenarioTest, ClientWalksThroughAPairOnADedicatedServer)
{
    WalkThroughThePair(FNetPortalOptions{.bDedicated = true, .NumClients = 1});
}
