#pragma once
// UCharacterMovementComponent: walking on a flat floor. Each tick it consumes the pawn's input; with
// input the velocity becomes the input direction (its length clamped to 1) times MaxWalkSpeed at once,
// without input the speed falls by BrakingDecelerationWalking per second to zero. Then the updated
// component moves by Velocity * DeltaTime (a move: transform and overlap events fire). Input is planar:
// its Z part is dropped. A tick longer than MaxSimulationTimeStep is split into equal sub-steps no
// longer than that, each a move of its own; the input sets the velocity in the first, later sub-steps
// go on with the velocity the moves left (an event may have turned it) and only brake. The model runs
// for a locally controlled pawn, and for one without a controller when bRunPhysicsWithNoController;
// others (a client's character on its server, simulated proxies) are moved by the network, and their
// input is left pending.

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
    /** Seconds: the longest walking sub-step, so that a long frame cannot step over a thin volume; zero
     *  or less moves a tick in one step. */
    float MaxSimulationTimeStep = 0.05f;

    /** The number of walking sub-steps for a tick of DeltaTime; 1 up to MaxSimulationTimeStep. */
    int32 GetSimulationSteps(float DeltaTime) const;

    /** True when this machine runs the walking model for the owner now (see the header comment). */
    bool ShouldRunWalkingModel() const;

    /** Runs the walking model for the tick; see the header comment. */
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;
    /** Velocity after DeltaTime with Input (already consumed) from the current velocity. */
    FVector ComputeWalkingVelocity(const FVector& Input, float DeltaTime) const;
};
