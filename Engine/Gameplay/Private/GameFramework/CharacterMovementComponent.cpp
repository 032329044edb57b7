/*
 * Moves a pawn over the ground plane from its input vector. Each tick checks whether this machine
 * should simulate the pawn, takes the pending input, splits the time into sub-steps and moves the
 * updated component by velocity times step time. Velocity persists between ticks, which is what
 * lets a pawn without input brake gradually.
 */
#include "GameFramework/CharacterMovementComponent.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(UCharacterMovementComponent, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("MaxWalkSpeed", &UCharacterMovementComponent::MaxWalkSpeed,
                               CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("BrakingDecelerationWalking",
                                  &UCharacterMovementComponent::BrakingDecelerationWalking,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("bIgnoreClientMovementErrorChecksAndCorrection",
                                  &UCharacterMovementComponent::bIgnoreClientMovementErrorChecksAndCorrection,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("bServerAcceptClientAuthoritativePosition",
                                  &UCharacterMovementComponent::bServerAcceptClientAuthoritativePosition,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("bRunPhysicsWithNoController",
                                  &UCharacterMovementComponent::bRunPhysicsWithNoController,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("MaxSimulationTimeStep",
                                  &UCharacterMovementComponent::MaxSimulationTimeStep,
                                  CPF_EditAnywhere_BlueprintReadWrite);
                })

namespace
{
FVector PlanarInput(const FVector& Input)
{
    // Limiting the length to 1 keeps diagonals from being faster: (1, 1) becomes about (0.71,
    // 0.71), while a half-pressed (0.5, 0) still gives half speed. Vertical input is dropped.
    return FVector(Input.X, Input.Y, 0.0).GetClampedToMaxSize(1.0);
}
} // namespace

UCharacterMovementComponent::UCharacterMovementComponent() = default;

// Input sets the velocity at once, with no acceleration phase; without input the present velocity
// is shortened by the braking deceleration.
FVector UCharacterMovementComponent::ComputeWalkingVelocity(const FVector& Input, float DeltaTime) const
{
    const FVector Planar = PlanarInput(Input);
    if (!Planar.IsNearlyZero())
        return Planar * double(MaxWalkSpeed);
    const double Speed = Velocity.Size();
    // A zero speed must leave here, since the scaling below divides by it.
    if (Speed <= 0.0)
        return FVector::ZeroVector;
    // At speed 600 with a deceleration of 2000, a step of 0.1 s leaves 400, and one of 0.5 s would
    // give -400, so the limit of 0 stops the pawn instead of reversing it.
    const double NewSpeed = FMath::Max(0.0, Speed - double(BrakingDecelerationWalking) * double(DeltaTime));
    return Velocity * (NewSpeed / Speed);
}

// Simulated proxies are never moved here. A pawn with a controller runs only where it is locally
// controlled, and one without follows bRunPhysicsWithNoController.
bool UCharacterMovementComponent::ShouldRunWalkingModel() const
{
    const APawn* Pawn = GetPawnOwner();
    if (!Pawn || Pawn->GetLocalRole() == ROLE_SimulatedProxy)
        return false;
    if (!Pawn->GetController())
        return bRunPhysicsWithNoController;
    return Pawn->IsLocallyControlled();
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    APawn* Pawn = GetPawnOwner();
    USceneComponent* Updated = UpdatedComponent.Get();
    if (!Pawn || !Updated)
        return;
    if (!ShouldRunWalkingModel())
        return;
    // Input is taken only after the checks above and once per tick, so the sub-steps share a
    // single input vector.
    const FVector Input = ConsumeInputVector();
    const bool bHasInput = !PlanarInput(Input).IsNearlyZero();
    const int32 Steps = GetSimulationSteps(DeltaTime);
    const float StepTime = Steps > 1 ? DeltaTime / float(Steps) : DeltaTime;
    for (int32 Step = 0; Step < Steps; ++Step)
    {
        // The input sets the velocity once a tick; a later sub-step keeps the velocity that the moves
        // before it left (a teleport on the way may have turned it) and only brakes.
        if (Step == 0)
            Velocity = ComputeWalkingVelocity(Input, StepTime);
        else if (!bHasInput)
            Velocity = ComputeWalkingVelocity(FVector::ZeroVector, StepTime);
        // Once the velocity is zero the remaining sub-steps have nothing to do, because braking
        // cannot raise it again.
        if (Velocity.IsZero() || StepTime <= 0.0f)
            return;
        // What a move sets off may destroy the pawn or take its moved component away.
        if (Step > 0 && (!IsValid(Pawn) || UpdatedComponent.Get() != Updated || !IsValid(Updated)))
            return;
        const FVector Delta = Velocity * double(StepTime);
        // When the updated component is the root, the whole actor is moved; otherwise only that
        // component shifts and the actor stays where it is.
        if (Updated == Pawn->GetRootComponent())
            Pawn->SetActorLocation(Pawn->GetActorLocation() + Delta);
        else
            Updated->SetWorldLocation(Updated->GetComponentLocation() + Delta);
    }
}

int32 UCharacterMovementComponent::GetSimulationSteps(float DeltaTime) const
{
    // A limit of zero or less turns sub-stepping off. Otherwise no step exceeds the limit by more
    // than the small tolerance below: 0.12 s at 0.05 s is 2.4, so three steps of 0.04 s.
    if (MaxSimulationTimeStep <= 0.0f || DeltaTime <= MaxSimulationTimeStep)
        return 1;
    // A hair below a whole multiple counts as that multiple, so 0.1 s at 0.05 s is two steps, not three.
    return FMath::Max(1, FMath::CeilToInt(double(DeltaTime) / double(MaxSimulationTimeStep) - 1e-4));
}
