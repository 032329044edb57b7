// The owning client's moves: run by its own movement, accepted by the server when plausible, corrected
// otherwise unless the server character's movement trusts the client.
#include "NetTestGame.h"

TEST(NetMovementTest, OwnerWalksAndTheServerAndOtherClientsFollowAFrameBehind)
{
    FNetTestGame G;
    APlayerController* Controller = UGameplayStatics::GetPlayerController(G.Client(0), 0);
    ANetTestCharacter* Own = G.OwnCharacter(0);
    ANetTestCharacter* OnServer = G.ServerCharacter(0);
    FVector SentLocation = Own->GetActorLocation();
    FVector SentVelocity = Own->GetVelocity();
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        SCOPED_TRACE(Frame);
        Controller->AddMovementInput(FVector(1, 0, 0));
        G.Tick();
        EXPECT_EQ(OnServer->GetActorLocation(), SentLocation) << "last frame's move arrived";
        EXPECT_EQ(OnServer->GetVelocity(), SentVelocity);
        EXPECT_EQ(G.CopyOn(1, OnServer)->GetActorLocation(), OnServer->GetActorLocation());
        SentLocation = Own->GetActorLocation();
        SentVelocity = Own->GetVelocity();
    }
    EXPECT_NEAR(SentLocation.X, 10 * 600.0 / 60.0, 1e-3) << "the client's own movement walked";
}

TEST(NetMovementTest, ImplausibleMovesAreCorrectedUnlessTheServerTrustsTheClient)
{
    // A frame of 1/60 s at 600 units/s allows 2 * 10 units plus 10 of slack.
    struct FCase
    {
        const char* Name;
        double Jump;
        bool bIgnoreChecks;
        bool bAcceptClientPosition;
        bool bAccepted;
    };
    const FCase Cases[] = {
        {"just inside the allowance", 29.0, false, false, true},
        {"just outside it", 31.0, false, false, false},
        {"a teleport", 5000.0, false, false, false},
        {"a teleport, checks ignored", 5000.0, true, false, true},
        {"a teleport, client position accepted", 5000.0, false, true, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FNetTestGame G(1);
        UCharacterMovementComponent* ServerMovement = G.ServerCharacter(0)->GetCharacterMovement();
        ServerMovement->bIgnoreClientMovementErrorChecksAndCorrection = Case.bIgnoreChecks;
        ServerMovement->bServerAcceptClientAuthoritativePosition = Case.bAcceptClientPosition;
        const FVector Start = G.ServerCharacter(0)->GetActorLocation();
        const FVector Jumped = Start + FVector(Case.Jump, 0, 0);
        G.OwnCharacter(0)->SetActorLocation(Jumped);
        G.Tick(2); // the move reaches the server; its answer reaches the client
        EXPECT_EQ(G.ServerCharacter(0)->GetActorLocation(), Case.bAccepted ? Jumped : Start);
        EXPECT_EQ(G.OwnCharacter(0)->GetActorLocation(), Case.bAccepted ? Jumped : Start);
    }
}

TEST(NetMovementTest, MovesOfAnotherPlayersCharacterAreIgnored)
{
    FNetTestGame G;
    // Client 0 claims client 1's character and moves it: the server only takes moves from the owner.
    ANetTestCharacter* Other = G.CopyOn(0, G.ServerCharacter(1));
    const FVector Start = G.ServerCharacter(1)->GetActorLocation();
    UGameplayStatics::GetPlayerController(G.Client(0), 0)->Possess(Other);
    Other->SetRole(ROLE_AutonomousProxy);
    Other->SetActorLocation(Start + FVector(20, 0, 0));
    G.Tick(2);
    EXPECT_EQ(G.ServerCharacter(1)->GetActorLocation(), Start);
}
