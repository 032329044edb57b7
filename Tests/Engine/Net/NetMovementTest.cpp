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

TEST(NetMovementTest, TheAllowanceFollowsTheTimeThatPassedSinceTheLastAcceptedMove)
{
    // Walking at full speed is accepted whatever the frames; a long frame does not excuse a jump.
    struct FCase
    {
        const char* Name;
        std::vector<float> Frames;
    };
    const FCase Cases[] = {
        {"one-second frames", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"tiny and long frames mixed", {0.002f, 0.5f, 1.0f / 60.0f, 1.0f, 0.001f, 0.25f, 2.0f}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FNetTestGame G(1);
        APlayerController* Controller = UGameplayStatics::GetPlayerController(G.Client(0), 0);
        ANetTestCharacter* Own = G.OwnCharacter(0);
        ANetTestCharacter* OnServer = G.ServerCharacter(0);
        const FVector Start = Own->GetActorLocation();
        double Walked = 0.0;
        for (size_t Frame = 0; Frame < Case.Frames.size(); ++Frame)
        {
            SCOPED_TRACE(Frame);
            const FVector Before = Own->GetActorLocation();
            Controller->AddMovementInput(FVector(1, 0, 0));
            G.Game.Tick(Case.Frames[Frame]);
            EXPECT_EQ(OnServer->GetActorLocation(), Before) << "last frame's move was accepted";
            Walked += 600.0 * Case.Frames[Frame];
        }
        EXPECT_NEAR(Own->GetActorLocation().X - Start.X, Walked, 1e-2) << "never sent back";
    }

    // After a one-second frame the walk of one second (twice, plus slack) is allowed, and no more.
    for (const double Jump : {1200.0 + 9.0, 1200.0 + 11.0})
    {
        SCOPED_TRACE(Jump);
        FNetTestGame G(1);
        const FVector Start = G.ServerCharacter(0)->GetActorLocation();
        G.Game.Tick(1.0f);
        G.OwnCharacter(0)->SetActorLocation(Start + FVector(Jump, 0, 0));
        G.Game.Tick(1.0f);         // a second passes; the client sends its jump
        G.Game.Tick(1.0f / 60.0f); // and the server checks it
        const bool bAccepted = Jump < 1210.0;
        EXPECT_EQ(G.ServerCharacter(0)->GetActorLocation().X - Start.X, bAccepted ? Jump : 0.0);
    }
}
