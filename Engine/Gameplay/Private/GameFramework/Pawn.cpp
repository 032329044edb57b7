/*
 * Ties a pawn to the controller that drives it and answers questions about input, aim and view
 * from that link. Movement input gathers in ControlInputVector until ConsumeMovementInputVector
 * takes it, while the rotation queries read the controller and fall back to the actor itself.
 * PossessedBy and UnPossessed are a pair: the controller pointer, owner and tick prerequisites set
 * by the first are taken back by the second, and both report the change through ControllerChanged.
 */
#include "GameFramework/Pawn.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/SpringArmComponent.h"

IMPLEMENT_CLASS(APawn, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    // Controller is read-only to Blueprint, because writing it directly would
                    // bypass the owner, tick order and broadcast handled in PossessedBy and
                    // UnPossessed.
                    B.Property("bUseControllerRotationPitch", &APawn::bUseControllerRotationPitch,
                               CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("bUseControllerRotationYaw", &APawn::bUseControllerRotationYaw,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("bUseControllerRotationRoll", &APawn::bUseControllerRotationRoll,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("BaseEyeHeight", &APawn::BaseEyeHeight, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Controller", &APawn::Controller,
                                  CPF_BlueprintVisible | CPF_BlueprintReadOnly)
                        .Function("GetController",
                                  static_cast<AController* (APawn::*)() const>(&APawn::GetController),
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("AddMovementInput", &APawn::AddMovementInput, FUNC_BlueprintCallable,
                                  {"WorldDirection", "ScaleValue", "bForce"})
                        .Function("GetPendingMovementInputVector", &APawn::GetPendingMovementInputVector,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("ConsumeMovementInputVector", &APawn::ConsumeMovementInputVector,
                                  FUNC_BlueprintCallable)
                        .Function("IsLocallyControlled", &APawn::IsLocallyControlled,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("GetBaseAimRotation", &APawn::GetBaseAimRotation,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure);
                })

APawn::APawn()
{
    PrimaryActorTick.bCanEverTick = true;
    // Pawns are what the net layer replicates; it sets the roles when it does.
    bReplicates = true;
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool /*bForce*/)
{
    if (ScaleValue == 0.0f || WorldDirection.IsZero())
        return;
    // Calls add up until the input is consumed, with no clamping here: (1,0,0) at scale 1 and then
    // (0,1,0) at scale 0.5 leave (1,0.5,0), which is longer than 1.
    ControlInputVector += WorldDirection * double(ScaleValue);
}

FVector APawn::ConsumeMovementInputVector()
{
    // The taken value stays readable in LastControlInputVector. A second call before new input
    // returns zero and overwrites that value with zero too.
    LastControlInputVector = ControlInputVector;
    ControlInputVector = FVector::ZeroVector;
    return LastControlInputVector;
}

bool APawn::IsLocallyControlled() const
{
    const AController* Owning = GetController();
    return Owning && Owning->IsLocalController();
}

bool APawn::IsPlayerControlled() const
{
    return Cast<APlayerController>(GetController()) != nullptr;
}

FRotator APawn::GetBaseAimRotation() const
{
    return GetViewRotation();
}

FRotator APawn::GetViewRotation() const
{
    // With a controller the view is its control rotation, which can differ from where the body
    // faces; without one the pawn looks where its actor points.
    if (const AController* Owning = GetController())
        return Owning->GetControlRotation();
    return GetActorRotation();
}

FVector APawn::GetPawnViewLocation() const
{
    return GetActorLocation() + FVector(0.0, 0.0, BaseEyeHeight);
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    OutLocation = GetPawnViewLocation();
    OutRotation = GetViewRotation();
}

void APawn::FaceRotation(FRotator NewControlRotation, float /*DeltaTime*/)
{
    if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll)
        return;
    const FRotator Current = GetActorRotation();
    FRotator Target = Current;
    // Axes whose flag is off keep the actor's value. With only the yaw flag set, a pawn at pitch
    // 0, yaw 30 given a control rotation of pitch 20, yaw 90 ends at pitch 0, yaw 90.
    if (bUseControllerRotationPitch)
        Target.Pitch = NewControlRotation.Pitch;
    if (bUseControllerRotationYaw)
        Target.Yaw = NewControlRotation.Yaw;
    if (bUseControllerRotationRoll)
        Target.Roll = NewControlRotation.Roll;
    // Only a real turn moves the root, so a steady aim raises no transform events.
    if (!Target.Equals(Current, 1e-6))
        SetActorRotation(Target);
}

UPawnMovementComponent* APawn::GetMovementComponent() const
{
    return FindComponentByClass<UPawnMovementComponent>();
}

FVector APawn::GetVelocity() const
{
    // Without a movement component the base class supplies the velocity.
    if (const UPawnMovementComponent* Movement = GetMovementComponent())
        return Movement->Velocity;
    return Super::GetVelocity();
}

namespace
{
/** The pawn's ticks that read the controller's input or aim: its movement (the pawn's own tick without
 *  one) and its spring arms. Other components keep their order, so content components that must tick
 *  before the controller can. */
void GetInputFollowingTicks(APawn* Pawn, TArray<UActorComponent*>& OutComponents)
{
    // The caller's array is replaced, not extended. It stays empty only when the pawn has neither
    // a movement component nor a spring arm, the case in which PossessedBy orders the pawn's own
    // tick instead.
    OutComponents.Reset();
    if (UPawnMovementComponent* Movement = Pawn->GetMovementComponent())
        OutComponents.Add(Movement);
    TArray<USpringArmComponent*> Arms;
    Pawn->GetComponents(Arms);
    for (USpringArmComponent* Arm : Arms)
        OutComponents.Add(Arm);
}
} // namespace

void APawn::PossessedBy(AController* NewController)
{
    // Read before Controller is overwritten, since the broadcast below must still name the old
    // controller.
    AController* Previous = GetController();
    Controller = NewController;
    SetOwner(NewController);
    TArray<UActorComponent*> Followers;
    GetInputFollowingTicks(this, Followers);
    // The controller has to tick first, so that movement and spring arms use this frame's input
    // and aim and not those of the frame before.
    if (Followers.IsEmpty())
        AddTickPrerequisiteActor(NewController);
    for (UActorComponent* Component : Followers)
        Component->AddTickPrerequisiteActor(NewController);
    // Sent last, so listeners already see the new controller and owner. Possession by the same
    // controller again sends nothing.
    if (Previous != NewController)
        ControllerChanged.Broadcast(this, Previous, NewController);
}

void APawn::UnPossessed()
{
    AController* Old = GetController();
    if (Old)
    {
        // Removed from the pawn as well as from its followers, because PossessedBy may have used
        // either, depending on the components the pawn had then.
        RemoveTickPrerequisiteActor(Old);
        TArray<UActorComponent*> Followers;
        GetInputFollowingTicks(this, Followers);
        for (UActorComponent* Component : Followers)
            Component->RemoveTickPrerequisiteActor(Old);
    }
    Controller = nullptr;
    // An owner that something else has set in the meantime is left in place.
    if (GetOwner() == Old)
        SetOwner(nullptr);
    // Input not yet consumed is dropped, so it can't move the pawn after its controller has gone.
    ControlInputVector = FVector::ZeroVector;
    if (Old)
        ControllerChanged.Broadcast(this, Old, nullptr);
}

void APawn::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // Only real destruction releases the controller; other end reasons keep the link. It happens
    // before the base class ends play.
    if (EndPlayReason == EEndPlayReason::Destroyed)
    {
        if (AController* Owning = GetController())
            Owning->UnPossess();
    }
    Super::EndPlay(EndPlayReason);
}
