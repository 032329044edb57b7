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
                                  CPF_EditAnywhere_BlueprintReadWrite);
                })

UCharacterMovementComponent::UCharacterMovementComponent() = default;

FVector UCharacterMovementComponent::ComputeWalkingVelocity(const FVector& Input, float DeltaTime) const
{
    const FVector Planar = FVector(Input.X, Input.Y, 0.0).GetClampedToMaxSize(1.0);
    if (!Planar.IsNearlyZero())
        return Planar * double(MaxWalkSpeed);
    const double Speed = Velocity.Size();
    if (Speed <= 0.0)
        return FVector::ZeroVector;
    const double NewSpeed = FMath::Max(0.0, Speed - double(BrakingDecelerationWalking) * double(DeltaTime));
    return Velocity * (NewSpeed / Speed);
}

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
    const FVector Input = ConsumeInputVector();
    Velocity = ComputeWalkingVelocity(Input, DeltaTime);
    if (Velocity.IsZero() || DeltaTime <= 0.0f)
        return;
    const FVector Delta = Velocity * double(DeltaTime);
    if (Updated == Pawn->GetRootComponent())
        Pawn->SetActorLocation(Pawn->GetActorLocation() + Delta);
    else
        Updated->SetWorldLocation(Updated->GetComponentLocation() + Delta);
}
