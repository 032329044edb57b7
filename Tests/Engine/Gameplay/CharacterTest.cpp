/*
 * Drives a possessed character through whole world ticks and checks what a tick does with queued
 * input, velocity, control rotation and possession. Move and look calls only queue their input;
 * the next tick turns it into rotation and movement, so expectations placed after a tick describe
 * a finished frame. Each test builds its own playing world, in which the player controller already
 * possesses its character. The expected numbers rest on a walk speed of 600 units per second and
 * braking of 2048 units per second squared.
 */
#include "GameplayTestWorld.h"

#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"

TEST(GameplayCharacterTest, PlayerIsAPossessedCharacterBuiltLikeTheEngines)
{
    FGameplayTestWorld W;
    ACharacter* Character = W.Character();
    // A failed ASSERT leaves the test at once, so the pointer is not dereferenced below; an EXPECT
    // would carry on.
    ASSERT_NE(Character, nullptr);
    EXPECT_EQ(Character->GetController(), W.PC);
    EXPECT_EQ(Character->GetOwner(), W.PC)
        << "the controller owns its pawn, so the net layer finds the owner";
    EXPECT_TRUE(Character->IsLocallyControlled());
    EXPECT_TRUE(Character->IsPlayerControlled());

    UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    ASSERT_NE(Capsule, nullptr);
    // The capsule is both the root and the component the movement updates, so moving it moves the
    // actor and carries the attached mesh along.
    EXPECT_EQ(Character->GetRootComponent(), Capsule);
    EXPECT_EQ(Capsule->GetName(), FString("CollisionCylinder"));
    EXPECT_FLOAT_EQ(Capsule->GetUnscaledCapsuleRadius(), 34.0f);
    EXPECT_FLOAT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 88.0f);
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FName("Pawn"));

    USkeletalMeshComponent* Mesh = Character->GetMesh();
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Mesh->GetName(), FString("CharacterMesh0"));
    EXPECT_EQ(Mesh->GetAttachParent(), Capsule);
    EXPECT_EQ(Mesh->GetCollisionProfileName(), FName("CharacterMesh"));

    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    ASSERT_NE(Movement, nullptr);
    EXPECT_EQ(Movement->UpdatedComponent.Get(), Capsule);
    EXPECT_FLOAT_EQ(Movement->MaxWalkSpeed, 600.0f);
    EXPECT_EQ(Character->FindComponentByClass<UCharacterMovementComponent>(), Movement);
}

TEST(GameplayCharacterTest, WalksByInputAcrossFramesAndFiresOverlapsOnTheWay)
{
    AGameplayTestBox* Trigger = nullptr;
    // The trigger is placed by the setup callback, before player 0 exists and play begins. Trigger
    // is captured by reference, so it is set once the constructor returns and can be bound below.
    FGameplayTestWorld W(
        [&Trigger](UWorld* World) {
            Trigger =
                SpawnTestBox(World, FVector(300, 0, 0), FVector(50, 200, 200), FName("OverlapAllDynamic"));
        });
    UGameplayOverlapRecorder* Recorder = NewObject<UGameplayOverlapRecorder>(W.World);
    Recorder->AddToRoot(); // bound by weak delegates only; goes with the world
    Trigger->Box->OnComponentBeginOverlap.AddDynamic(Recorder, &UGameplayOverlapRecorder::OnBegin);
    Trigger->Box->OnComponentEndOverlap.AddDynamic(Recorder, &UGameplayOverlapRecorder::OnEnd);
    ACharacter* Character = W.Character();
    const FString Name = Character->GetName();

    // 600 units/s for 0.5 s (30 frames): at x = 300, inside the trigger.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        // Input goes through the controller here and straight to the character in the second loop,
        // so both routes are covered. It is added again before every tick because the tick uses it
        // up.
        W.PC->AddMovementInput(FVector(1, 0, 0), 1.0f);
        W.Tick();
    }
    EXPECT_NEAR(Character->GetActorLocation().X, 300.0, 1e-3); // frames are float seconds
    EXPECT_TRUE(Character->GetVelocity().Equals(FVector(600, 0, 0), 1e-9)) << "velocity is the movement's";
    EXPECT_TRUE(Character->GetPendingMovementInputVector().IsZero()) << "the movement consumed the input";
    // The trigger spans x 250 to 350 and the capsule reaches 34 ahead, so contact starts near x =
    // 216. Many frames are spent inside, yet a single begin event is expected.
    EXPECT_EQ(Recorder->Events, TArray<FString>{FString("+") + Name});

    // Another 30 frames: at x = 600, past the trigger's far face (350 + capsule radius 34).
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Character->AddMovementInput(FVector(1, 0, 0), 1.0f);
        W.Tick();
    }
    EXPECT_NEAR(Character->GetActorLocation().X, 600.0, 1e-3);
    // At x = 600 the capsule's rear is at 566, beyond the far face at 350, so exactly one end
    // event follows the begin.
    EXPECT_EQ(Recorder->Events, (TArray<FString>{FString("+") + Name, FString("-") + Name}));
    Recorder->MarkAsGarbage();
}

TEST(GameplayCharacterTest, WalkingModelClampsInputKeepsItPlanarAndBrakesToRest)
{
    FGameplayTestWorld W;
    ACharacter* Character = W.Character();
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();

    // Diagonal input of length sqrt(2) with an upward part: planar, clamped to full speed.
    Character->AddMovementInput(FVector(1, 1, 5), 1.0f);
    // Dropping Z leaves (1, 1), whose length 1.414 is clamped to 1, giving about 424.26 on each
    // axis. Clamping before dropping the upward 5 would give a much slower walk.
    W.Tick();
    const double Diagonal = 600.0 / std::sqrt(2.0);
    EXPECT_TRUE(Movement->Velocity.Equals(FVector(Diagonal, Diagonal, 0), 1e-6));
    EXPECT_DOUBLE_EQ(Character->GetActorLocation().Z, 0.0);

    // Half an input walks at half speed.
    Character->AddMovementInput(FVector(0, -1, 0), 0.5f);
    // Velocity goes from the diagonal straight to (0, -300, 0) in one frame: with input there is
    // no ramp and nothing is left of the old direction.
    W.Tick();
    EXPECT_TRUE(Movement->Velocity.Equals(FVector(0, -300, 0), 1e-6));

    // No input: speed falls by 2048/s, direction kept, never below zero.
    W.Tick();
    // One frame takes off 2048 / 60, about 34.13, so the speed drops from 300 to about 265.87.
    EXPECT_NEAR(Movement->Velocity.Y, -(300.0 - 2048.0 * FGameplayTestWorld::FrameTime), 1e-3);
    // Twenty frames could take off about 683, far more than the 265.87 left, so a missing stop at
    // zero would show up as movement the other way.
    W.Tick(20);
    EXPECT_TRUE(Movement->Velocity.IsZero());
    const FVector Rest = Character->GetActorLocation();
    W.Tick();
    EXPECT_EQ(Character->GetActorLocation(), Rest);

    // StopMovementImmediately zeroes the velocity at once.
    Character->AddMovementInput(FVector(1, 0, 0));
    W.Tick();
    Movement->StopMovementImmediately();
    EXPECT_TRUE(Character->GetVelocity().IsZero());
}

TEST(GameplayCharacterTest, ALongFrameWalksInEqualSubStepsEachAMoveOfItsOwn)
{
    struct FCase
    {
        float DeltaTime;
        float MaxStep;
        int32 Moves;
    };
    // The default step is 1/20 s: a frame of 1/60 s or of exactly 1/20 s is one move.
    const FCase Cases[] = {{1.0f / 60.0f, 0.05f, 1}, {0.05f, 0.05f, 1}, {0.1f, 0.05f, 2},
                           {0.5f, 0.05f, 10},        {1.0f, 0.05f, 20}, {0.5f, 0.0f, 1}};
    // Each row gives a frame length, the longest allowed step and the expected number of moves:
    // 0.5 s at 0.05 s makes 10 moves of 30 units. In the last row a maximum step of 0 turns the
    // splitting off, so the whole half second is one move of 300.
    for (const FCase& Case : Cases)
    {
        // A new world for each row starts the character at rest at the origin, so the final X is
        // the distance walked in that row alone.
        FGameplayTestWorld W;
        ACharacter* Character = W.Character();
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        Movement->MaxSimulationTimeStep = Case.MaxStep;
        TArray<double> Steps;
        FVector Last = Character->GetActorLocation();
        // The root's transform event fires once for each sub-step, so the handler both counts the
        // moves and measures each one against the position the previous one left.
        Character->GetRootComponent()->TransformUpdated.AddLambda(
            [&](USceneComponent* Moved, EUpdateTransformFlags, ETeleportType)
            {
                Steps.Add(Moved->GetComponentLocation().X - Last.X);
                Last = Moved->GetComponentLocation();
            });
        Character->AddMovementInput(FVector(1, 0, 0));
        // The world is ticked directly because W.Tick has a fixed frame length and could not
        // produce the long frames.
        W.World->Tick(Case.DeltaTime);
        SCOPED_TRACE(Case.DeltaTime);
        ASSERT_EQ(Steps.Num(), Case.Moves) << Case.MaxStep;
        for (double Step : Steps)
            EXPECT_NEAR(Step, 600.0 * Case.DeltaTime / Case.Moves, 1e-3);
        EXPECT_NEAR(Character->GetActorLocation().X, 600.0 * Case.DeltaTime, 1e-3);

        // Without input every sub-step brakes by its own share of the frame.
        Steps.Empty();
        W.World->Tick(Case.DeltaTime);
        // A 0.1 s frame ends at 600 - 204.8 = 395.2. A 0.5 s frame would take off 1024, so it ends
        // at 0. The total is the same however many sub-steps share it.
        const double Speed = FMath::Max(0.0, 600.0 - 2048.0 * Case.DeltaTime);
        EXPECT_NEAR(Movement->Velocity.X, Speed, 1e-2);
    }
}

TEST(GameplayCharacterTest, ASubStepGoesOnWithTheVelocityThatTheMoveBeforeLeft)
{
    // Something moved by the walk turns the velocity (as a teleport would): the rest of the frame
    // follows the turned velocity, not the frame's input again.
    FGameplayTestWorld W;
    ACharacter* Character = W.Character();
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    int32 Moves = 0;
    Character->GetRootComponent()->TransformUpdated.AddLambda(
        [&](USceneComponent*, EUpdateTransformFlags, ETeleportType)
        {
            // The handler runs inside the first move, so the turned velocity is in place before
            // the second sub-step begins. Later moves leave it alone.
            if (++Moves == 1)
                Movement->Velocity = FVector(0, 600, 0);
        });
    Character->AddMovementInput(FVector(1, 0, 0));
    W.World->Tick(0.5f);
    // Ten sub-steps of 0.05 s cover 30 units each: one along X, then nine along Y, which gives
    // (30, 270, 0). Applying the input afresh in each sub-step would end at (300, 0, 0) instead.
    EXPECT_EQ(Moves, 10);
    EXPECT_TRUE(Character->GetActorLocation().Equals(FVector(30, 270, 0), 1e-3))
        << Character->GetActorLocation().ToString();
}

TEST(GameplayCharacterTest, LookInputTurnsControlRotationOnTheControllersTickAndThePawnFollowsYaw)
{
    FGameplayTestWorld W;
    ACharacter* Character = W.Character();

    // The two yaw calls add up to 45 before the tick takes them; the second does not replace the
    // first.
    W.PC->AddYawInput(30.0f);
    W.PC->AddYawInput(15.0f);
    W.PC->AddPitchInput(-20.0f);
    EXPECT_TRUE(W.PC->GetControlRotation().IsZero()) << "look input waits for the controller's tick";
    W.Tick();
    EXPECT_TRUE(W.PC->GetControlRotation().Equals(FRotator(-20, 45, 0), 1e-9));
    EXPECT_TRUE(Character->GetActorRotation().Equals(FRotator(0, 45, 0), 1e-6))
        << "a character turns to the controller's yaw only";
    EXPECT_TRUE(Character->GetViewRotation().Equals(FRotator(-20, 45, 0), 1e-9));
    EXPECT_TRUE(Character->GetBaseAimRotation().Equals(FRotator(-20, 45, 0), 1e-9));

    // Pitch stops at the camera manager's limits; yaw is normalised.
    W.PC->AddPitchInput(200.0f);
    // Yaw 45 + 180 = 225 wraps to -135, while pitch -20 + 200 = 180 is cut to 89.9. Pitch is
    // limited and does not wrap.
    W.PC->AddYawInput(180.0f);
    W.Tick();
    EXPECT_NEAR(W.PC->GetControlRotation().Pitch, 89.9, 1e-4);
    EXPECT_NEAR(W.PC->GetControlRotation().Yaw, -135.0, 1e-9);

    // SetControlRotation (as a portal crossing does) is kept as given; the pawn turns at the next tick.
    W.PC->SetControlRotation(FRotator(10, 90, 0));
    // The zero tolerance demands the exact rotation that was set, readable before any tick.
    EXPECT_TRUE(W.PC->GetControlRotation().Equals(FRotator(10, 90, 0), 0.0));
    W.Tick();
    EXPECT_TRUE(Character->GetActorRotation().Equals(FRotator(0, 90, 0), 1e-6));
}

TEST(GameplayCharacterTest, PossessionMovesBetweenControllersAndEndsWithThePawn)
{
    FGameplayTestWorld W;
    ACharacter* First = W.Character();
    // The second character faces yaw 90 while the controller's aim is still zero, so the aim check
    // below can tell whether possession took over the pawn's direction.
    ACharacter* Second = W.World->SpawnActor<ACharacter>(FVector(500, 0, 0), FRotator(0, 90, 0));

    // No separate release comes first: possessing Second must itself clear First's controller and
    // owner.
    W.PC->Possess(Second);
    EXPECT_EQ(W.PC->GetPawn(), Second);
    EXPECT_EQ(Second->GetController(), W.PC);
    EXPECT_EQ(First->GetController(), nullptr);
    EXPECT_EQ(First->GetOwner(), nullptr);
    EXPECT_TRUE(W.PC->GetControlRotation().Equals(FRotator(0, 90, 0), 1e-6)) << "aim starts along the pawn";
    EXPECT_EQ(W.PC->GetViewTarget(), Second);
    EXPECT_FALSE(First->IsLocallyControlled());

    // Input for an unpossessed pawn stays pending: nothing consumes it.
    W.PC->AddMovementInput(FVector(1, 0, 0));
    First->AddMovementInput(FVector(0, 1, 0));
    W.Tick();
    // Only the controller's X input reaches Second. A velocity with a Y part would mean that input
    // queued on First had leaked across.
    EXPECT_TRUE(Second->GetVelocity().Equals(FVector(600, 0, 0), 1e-9));

    Second->Destroy();
    EXPECT_EQ(W.PC->GetPawn(), nullptr) << "a destroyed pawn is unpossessed";
    // With its pawn gone the controller becomes its own view target, so there is still something
    // to view from.
    EXPECT_EQ(W.PC->GetViewTarget(), W.PC);
    W.PC->Possess(nullptr);
    EXPECT_EQ(W.PC->GetPawn(), nullptr);
    // A last tick runs the world with a controller that has no pawn.
    W.Tick();
}
