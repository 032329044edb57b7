#pragma once
// UPawnMovementComponent: the base of components that move a pawn: the moved component, the velocity
// and access to the pawn's pending input.

#include "Components/ActorComponent.h"

class APawn;
class USceneComponent;

class UPawnMovementComponent : public UActorComponent
{
    DECLARE_CLASS(UPawnMovementComponent, UActorComponent)
public:
    UPawnMovementComponent();

    /** Units per second; read by APawn::GetVelocity. */
    FVector Velocity = FVector::ZeroVector;
    /** The component moved; the owner's root when none was set before registration. */
    TObjectPtr<USceneComponent> UpdatedComponent;
    void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);

    /** The owner when it is a pawn, else null. */
    APawn* GetPawnOwner() const;
    /** Zeroes the velocity; the next tick starts from rest. */
    virtual void StopMovementImmediately() { Velocity = FVector::ZeroVector; }
    /** The owner's pending input, taken and cleared; zero without a pawn owner. */
    FVector ConsumeInputVector();
    FVector GetPendingInputVector() const;

protected:
    void OnRegister() override;
};
