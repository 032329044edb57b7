#pragma once
// UCharacterMovementComponent: walking on a flat floor. Each tick it consumes the pawn's input; with
// input the velocity becomes the input direction (its length clamped to 1) times MaxWalkSpeed at once,
// without input the speed falls by BrakingDecelerationWalking per second to zero. Then the updated
// component moves by Velocity * DeltaTime (a move: transform and overlap events fire). Input is planar:
// its Z part is dropped. The model runs for a locally controlled pawn, and for one without a controller
// when bRunPhysicsWithNoController; others (a client's character on its server, simulated proxies) are
// moved by the network, and their input is left pending.

#include "GameFramework/PawnMovementComponent.h"

class UCharacterMovementComponent : public UPawnMovementComponent
{
    DECLARE_CLASS(UCharacterMovementComponent, UPawnMovementComponent)
public:
    UCharacterMovementComponent();

    float MaxWalkSpeed = 600.0f;
    /** Units per second squared by which the speed falls without input. */
    float BrakingDecelerationWalking = 2048.0f;
    /** Server side: trust the owning client's moves (set by the portal crossing's server notice). */
    bool bIgnoreClientMovementErrorChecksAndCorrection = false;
    bool bServerAcceptClientAuthoritativePosition = false;
    /** Walk (and brake) a pawn that no controller possesses. */
    bool bRunPhysicsWithNoController = false;

    /** True when this machine runs the walking model for the owner now (see the header comment). */
    bool ShouldRunWalkingModel() const;

    /** Runs one step of the walking model; see the header comment. */
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;
    /** Velocity after DeltaTime with Input (already consumed) from the current velocity. */
    FVector ComputeWalkingVelocity(const FVector& Input, float DeltaTime) const;
};
