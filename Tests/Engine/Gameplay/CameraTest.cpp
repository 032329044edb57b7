/*
 * Steps a small gameplay world frame by frame and checks where the camera manager places the view.
 * Input goes in through the player controller and takes effect on the next tick: the control
 * rotation aims the spring arm, the arm carries the camera component at its socket, and the
 * manager copies that camera's view to itself and to its root component, which raises
 * TransformUpdated. Other tests replace links of this chain with a plain actor, a content-defined
 * override or components hung on the arm's socket. Expected places are built from the actor's
 * location plus an offset, so they hold wherever the character stands.
 */
#include "GameplayTestWorld.h"

#include "Components/CapsuleComponent.h"

namespace
{
/** A third-person character: a spring arm on the capsule aiming along the control rotation, the camera
 *  at its end. */
class ACameraTestCharacter : public ACharacter
{
    DECLARE_CLASS(ACameraTestCharacter, ACharacter)
public:
    ACameraTestCharacter()
    {
        Arm = CreateDefaultSubobject<USpringArmComponent>(FName("CameraBoom"));
        Arm->SetupAttachment(GetCapsuleComponent());
        Arm->bUsePawnControlRotation = true;
        Camera = CreateDefaultSubobject<UCameraComponent>(FName("FollowCamera"));
        // Attached to the arm's socket and not to its origin; this is what puts the camera at the
        // far end of the arm.
        Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
        // Differs from the 90 degrees seen without a camera component, so a test can tell that the
        // angle came from this camera.
        Camera->FieldOfView = 70.0f;
    }
    USpringArmComponent* Arm = nullptr;
    UCameraComponent* Camera = nullptr;
};

/** Counts the camera manager root's transform events. */
class UCameraMoveCounter : public UObject
{
    DECLARE_CLASS(UCameraMoveCounter, UObject)
public:
    int32 Moves = 0;
    // Read inside the latest event, so it shows whether the component was already at its new place
    // when the event was raised.
    FVector LastLocation = FVector::ZeroVector;
    void OnMoved(USceneComponent* Moved, EUpdateTransformFlags, ETeleportType)
    {
        ++Moves;
        LastLocation = Moved->GetComponentLocation();
    }
};

IMPLEMENT_CLASS(ACameraTestCharacter, "/Script/GameplayTests")
IMPLEMENT_CLASS(UCameraMoveCounter, "/Script/GameplayTests")

void UseThirdPersonCharacter(UWorld* World)
{
    // The pawn class has to be set before the player's pawn is spawned, which is why this function
    // is handed to the test world's constructor instead of being called afterwards.
    AGameModeBase::FindOrSpawn(World)->DefaultPawnClass = ACameraTestCharacter::StaticClass();
}
} // namespace

TEST(GameplayCameraTest, CameraManagerFollowsTheTargetsCameraInTheSameFrameAndItsRootRaisesTransformUpdated)
{
    FGameplayTestWorld W(UseThirdPersonCharacter);
    auto* Character = Cast<ACameraTestCharacter>(W.Character());
    ASSERT_NE(Character, nullptr);
    APlayerCameraManager* Camera = W.Camera();
    ASSERT_NE(Camera, nullptr);
    EXPECT_EQ(Camera->GetOwningPlayerController(), W.PC);
    EXPECT_EQ(Camera->GetViewTarget(), Character);
    EXPECT_EQ(Camera->GetRootComponent()->GetName(), FString("TransformComponent"));
    EXPECT_EQ(APlayerCameraManager::FindActiveCameraComponent(Character), Character->Camera);

    UCameraMoveCounter* Counter = NewObject<UCameraMoveCounter>(W.World);
    Counter->AddToRoot(); // bound by a weak delegate only; goes with the world
    // Bound before the first tick of the test so that the move caused by the turn is counted.
    Camera->GetRootComponent()->TransformUpdated.AddUObject(Counter, &UCameraMoveCounter::OnMoved);

    W.PC->AddYawInput(90.0f);
    W.Tick();
    // Aim (0, 90, 0): the arm holds the camera 300 units behind the character, along -Y.
    const FVector Expected = Character->GetActorLocation() + FVector(0, -300, 0);
    // The same point is checked along the whole chain: camera component, arm socket, manager view
    // and manager root. A link that lagged by a frame would still show the place for the old aim,
    // 300 units along -X instead of -Y.
    EXPECT_TRUE(Character->Camera->GetComponentLocation().Equals(Expected, 1e-6));
    EXPECT_TRUE(Character->Arm->GetSocketLocation(USpringArmComponent::SocketName).Equals(Expected, 1e-6));
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(Expected, 1e-6));
    EXPECT_TRUE(Camera->GetCameraRotation().Equals(FRotator(0, 90, 0), 1e-6));
    EXPECT_TRUE(Camera->GetRootComponent()->GetComponentLocation().Equals(Expected, 1e-6));
    EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 70.0f);
    // A lower bound, because the number of events raised within a frame is not part of the
    // contract.
    EXPECT_GE(Counter->Moves, 1);

    // Walking: the camera manager ticks after the movement, so it shows where the character ends the frame.
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        // Taken anew in each frame, so a single frame without an event fails even if later frames
        // raise several.
        const int32 MovesBefore = Counter->Moves;
        W.PC->AddMovementInput(FVector(0, 1, 0));
        W.Tick();
        EXPECT_GT(Counter->Moves, MovesBefore) << "frame " << Frame;
        // The location seen by the listener must match where the character ends the frame, which
        // fails if the event fires with a place from before the movement.
        EXPECT_TRUE(Counter->LastLocation.Equals(Character->GetActorLocation() + FVector(0, -300, 0), 1e-6));
    }
    // Ten frames of walking cover 100 units from Y = 0, and the arm sits 300 behind, which gives
    // -200.
    EXPECT_NEAR(Camera->GetCameraLocation().Y, 100.0 - 300.0, 1e-3); // frames are float seconds

    // Standing still with a steady aim: the view does not move, so nothing is raised.
    W.Tick(20);
    // The twenty frames before this let the walk come to a stop, so the count is taken at rest and
    // three more frames must leave it unchanged.
    const int32 Resting = Counter->Moves;
    W.Tick(3);
    EXPECT_EQ(Counter->Moves, Resting);
    Counter->MarkAsGarbage();
}

TEST(GameplayCameraTest, TargetWithoutActiveCameraIsSeenFromItsEyesAndAControllerTargetKeepsItsPlace)
{
    FGameplayTestWorld W;
    ACharacter* Character = W.Character();
    APlayerCameraManager* Camera = W.Camera();
    W.PC->SetControlRotation(FRotator(-10, 30, 0));
    W.Tick();
    // This character has no camera component, so the view is taken 64 units above the actor's
    // location, at eye height, and looks along the control rotation.
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(Character->GetActorLocation() + FVector(0, 0, 64), 1e-9));
    EXPECT_TRUE(Camera->GetCameraRotation().Equals(FRotator(-10, 30, 0), 1e-9));
    EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 90.0f);

    // A plain actor target shows its root; an inactive camera on it does not count.
    AGameplayTestBox* Box = SpawnTestBox(W.World, FVector(0, 500, 0), FVector(10), FName("NoCollision"));
    // Placed 100 units above the root so that the two possible views differ: (0, 500, 0) from the
    // root and (0, 500, 100) from this camera.
    UCameraComponent* Off = Cast<UCameraComponent>(Box->AddComponentByClass(
        UCameraComponent::StaticClass(), false, FTransform(FVector(0, 0, 100)), false));
    ASSERT_NE(Off, nullptr);
    Off->Deactivate();
    W.PC->SetViewTarget(Box);
    W.Tick();
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(0, 500, 0), 1e-9));
    // Activation by itself is enough for the next tick to pick the camera up; the view target is
    // not set again.
    Off->Activate();
    W.Tick();
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(0, 500, 100), 1e-9));

    // A destroyed target falls back to the controller, which keeps the last view's place.
    Box->Destroy();
    W.Tick();
    // The fallback is checked after a tick, since it is the manager's update that replaces the
    // destroyed target.
    EXPECT_EQ(Camera->GetViewTarget(), W.PC);
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(0, 500, 100), 1e-9));
    // Only the place is carried over from the last view; the rotation is the control rotation set
    // at the start of the test.
    EXPECT_TRUE(Camera->GetCameraRotation().Equals(FRotator(-10, 30, 0), 1e-9));
}

TEST(GameplayCameraTest, ContentOverridesTheViewThroughBlueprintUpdateCamera)
{
    UClass* ContentCamera = UClass::CreateContentClass("/Game/BP_TestCamera.BP_TestCamera_C",
                                                       APlayerCameraManager::StaticClass());
    // These variables are captured by reference in the event handler, so they are declared before
    // the world and outlive its ticks. Changing bOverride later alters the handler's answer
    // without registering it again.
    FVector SeenLocation;
    AActor* SeenTarget = nullptr;
    bool bOverride = true;
    ContentCamera->ImplementEvent<bool(AActor*, FVector&, FRotator&, float&)>(
        "BlueprintUpdateCamera",
        [&](UObject*, AActor* Target, FVector& Location, FRotator& Rotation, float& FOV) -> bool
        {
            SeenTarget = Target;
            // Has to be read before the next line overwrites it, because the parameter carries the
            // computed view in and the override out.
            SeenLocation = Location;
            // The outputs are written whatever bOverride says, so the second half of the test can
            // show that a false answer makes the manager discard them.
            Location = FVector(1, 2, 3);
            Rotation = FRotator(0, 45, 0);
            FOV = 60.0f;
            return bOverride;
        });
    UClass* ContentController = UClass::CreateContentClass("/Game/BP_TestController.BP_TestController_C",
                                                           APlayerController::StaticClass());
    // The camera class is reached through the controller's default value, so this must be set
    // before the world spawns the controller.
    ContentController->SetDefaultValue<TSubclassOf<APlayerCameraManager>>("PlayerCameraManagerClass",
                                                                          ContentCamera);

    FGameplayTestWorld W([ContentController](UWorld* World)
                         { AGameModeBase::FindOrSpawn(World)->PlayerControllerClass = ContentController; });
    APlayerCameraManager* Camera = W.Camera();
    ASSERT_NE(Camera, nullptr);
    EXPECT_EQ(Camera->GetClass(), ContentCamera);
    W.Tick();
    EXPECT_EQ(SeenTarget, W.Character());
    EXPECT_TRUE(SeenLocation.Equals(W.Character()->GetActorLocation() + FVector(0, 0, 64), 1e-9))
        << "the outputs arrive holding the view computed so far";
    // A zero tolerance demands that the overriding location is passed on unaltered, not blended or
    // recomputed.
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(1, 2, 3), 0.0));
    EXPECT_TRUE(Camera->GetRootComponent()->GetComponentLocation().Equals(FVector(1, 2, 3), 1e-9));
    EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 60.0f);

    bOverride = false;
    W.Tick();
    EXPECT_TRUE(
        Camera->GetCameraLocation().Equals(W.Character()->GetActorLocation() + FVector(0, 0, 64), 1e-9))
        << "a false answer leaves the computed view";
    // The handler still writes 60 on this tick, so 90 proves that the field of view is discarded
    // along with the location.
    EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 90.0f);
    Camera->SetFOV(100.0f);
    // The new angle is visible at once, without a tick in between.
    EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 100.0f);
}

TEST(GameplayCameraTest, CameraCutLastsUntilTheEndOfTheFrameItIsSetIn)
{
    FGameplayTestWorld W;
    APlayerCameraManager* Camera = W.Camera();
    bool bSeenAtRender = false;
    // Samples the flag during rendering, because by the time a tick returns the flag has been
    // cleared and could not be observed from outside.
    W.World->OnRender.AddLambda([&](UWorld*, float) { bSeenAtRender = Camera->bGameCameraCutThisFrame; });

    Camera->SetGameCameraCutThisFrame();
    EXPECT_TRUE(Camera->bGameCameraCutThisFrame);
    W.Tick();
    EXPECT_TRUE(bSeenAtRender) << "the frame's render sees the cut";
    EXPECT_FALSE(Camera->bGameCameraCutThisFrame);
    W.Tick();
    // The second tick renders again and overwrites the earlier true, so this is a fresh sample and
    // not a leftover.
    EXPECT_FALSE(bSeenAtRender);
}

TEST(GameplayCameraTest, ComponentsHungOnTheArmSocketStandAtItsEndOnceTheArmUpdates)
{
    // The portal camera's rig: the game's camera moved onto the camera manager's root, and that root
    // hung on the arm's socket, snapped.
    FGameplayTestWorld W(UseThirdPersonCharacter);
    auto* Character = Cast<ACameraTestCharacter>(W.Character());
    APlayerCameraManager* Camera = W.Camera();
    USceneComponent* Root = Camera->GetRootComponent();
    W.Tick();
    // With the aim still at zero the arm points along +X, so its end lies 300 units behind on -X.
    const FVector Socket = Character->GetActorLocation() + FVector(-300, 0, 0);
    ASSERT_TRUE(Character->Arm->GetSocketLocation(USpringArmComponent::SocketName).Equals(Socket, 1e-6));
    EXPECT_TRUE(Character->Arm->DoesSocketExist(FName("SpringEndpoint")));
    EXPECT_TRUE(Character->Arm->GetSocketTransform(FName("Elsewhere"))
                    .Equals(Character->Arm->GetComponentTransform()))
        << "an unknown socket is the component itself";

    Character->Camera->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    // After this the manager looks through a camera that hangs on its own root. Snapping leaves no
    // offset between the two, so the view read from the camera equals the root's own place.
    Character->Camera->AttachToComponent(Root, FAttachmentTransformRules::SnapToTargetIncludingScale);
    // The socket name matters: without it the root would stand at the arm's origin, on the
    // character, instead of at the arm's end.
    Root->AttachToComponent(Character->Arm, FAttachmentTransformRules::SnapToTargetIncludingScale,
                            USpringArmComponent::SocketName);
    W.PC->AddYawInput(90.0f);
    W.Tick();
    const FVector Turned = Character->GetActorLocation() + FVector(0, -300, 0);
    // One tick has to be enough for the turn to pass from the arm to the root, on to the camera
    // and back into the manager's view.
    EXPECT_TRUE(Root->GetComponentLocation().Equals(Turned, 1e-6));
    EXPECT_TRUE(Character->Camera->GetComponentLocation().Equals(Turned, 1e-6));
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(Turned, 1e-6));
    EXPECT_TRUE(Camera->GetCameraRotation().Equals(FRotator(0, 90, 0), 1e-6));

    // Walking carries the hung rig along with the arm.
    W.PC->AddMovementInput(FVector(1, 0, 0));
    W.Tick();
    EXPECT_TRUE(
        Root->GetComponentLocation().Equals(Character->GetActorLocation() + FVector(0, -300, 0), 1e-6));
}

TEST(GameplayCameraTest, SocketChildrenStandRelativeToTheArmSocketAndFollowItWhenOnlyTheSocketMoves)
{
    FGameplayTestWorld W(UseThirdPersonCharacter);
    auto* Character = Cast<ACameraTestCharacter>(W.Character());
    USpringArmComponent* Arm = Character->Arm;
    W.Tick();
    // A child with an offset of its own keeps it, in the socket's frame.
    USceneComponent* Child = Cast<USceneComponent>(
        Character->AddComponentByClass(USceneComponent::StaticClass(), true, FTransform::Identity, false));
    Child->AttachToComponent(Arm, FAttachmentTransformRules::SnapToTargetIncludingScale,
                             USpringArmComponent::SocketName);
    Child->SetRelativeLocation(FVector(0, 0, 50));
    const FVector Socket = Arm->GetSocketLocation(USpringArmComponent::SocketName);
    EXPECT_TRUE(Child->GetComponentLocation().Equals(Socket + FVector(0, 0, 50), 1e-6));
    // In component space the arm's own placement drops out, leaving the bare offset of the arm's
    // end.
    EXPECT_TRUE(Arm->GetSocketTransform(USpringArmComponent::SocketName, RTS_Component)
                    .GetLocation()
                    .Equals(FVector(-300, 0, 0), 1e-6));

    // Turning the aim moves the socket but not the arm: the children there follow and say so.
    int32 Moves = 0;
    // Bound after the child has been placed, so the moves made while setting up are not counted.
    Child->TransformUpdated.AddLambda([&](USceneComponent*, EUpdateTransformFlags, ETeleportType)
                                      { ++Moves; });
    // Saved before the turn, both to show that the arm itself stays put and to serve as the origin
    // for the expected places below.
    const FVector ArmLocation = Arm->GetComponentLocation();
    W.PC->AddYawInput(90.0f);
    W.Tick();
    EXPECT_TRUE(Arm->GetComponentLocation().Equals(ArmLocation, 1e-9));
    EXPECT_GE(Moves, 1);
    // The child's offset of 50 points along Z, which a yaw leaves alone, so it adds to the turned
    // socket offset: (0, -300, 0) plus (0, 0, 50).
    EXPECT_TRUE(Child->GetComponentLocation().Equals(ArmLocation + FVector(0, -300, 50), 1e-6));

    // World placement of a socket child is relative to the socket; a name the parent lacks means the parent.
    Child->SetWorldLocation(ArmLocation + FVector(0, -300, 0));
    // The child was sent to exactly where the socket is, so its former relative offset of 50 must
    // have been replaced by zero.
    EXPECT_TRUE(Child->GetRelativeLocation().Equals(FVector::ZeroVector, 1e-6));
    Child->AttachToComponent(Arm, FAttachmentTransformRules::KeepWorldTransform, FName("NoSuchSocket"));
    // Keeping the world transform means the relative location is worked out again against the new
    // parent frame. The expected value goes through the arm's inverse transform, so it holds
    // whatever rotation the arm has.
    EXPECT_TRUE(Child->GetRelativeLocation().Equals(
        Arm->GetComponentTransform().InverseTransformPosition(ArmLocation + FVector(0, -300, 0)), 1e-6));
    EXPECT_TRUE(Child->GetComponentLocation().Equals(ArmLocation + FVector(0, -300, 0), 1e-6));
    // The socket belongs to the arm and not to the capsule the arm hangs on, so the capsule denies
    // having it and answers with its own transform.
    EXPECT_FALSE(Character->GetCapsuleComponent()->DoesSocketExist(USpringArmComponent::SocketName));
    EXPECT_TRUE(Character->GetCapsuleComponent()
                    ->GetSocketTransform(USpringArmComponent::SocketName)
                    .Equals(Character->GetCapsuleComponent()->GetComponentTransform()));
}
