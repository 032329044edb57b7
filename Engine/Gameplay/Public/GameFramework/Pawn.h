#pragma once
// APawn: an actor a controller can possess. Input arrives as movement requests that the pawn's
// movement component consumes on its tick:
//   Pawn->AddMovementInput(FVector(1, 0, 0), 1.0f);   // summed until consumed
//   FVector Input = Pawn->ConsumeMovementInputVector(); // the movement component does this each tick
// Network: roles are the actor's; the controller owns its pawn (SetOwner), so RPCs find the connection.

#include "Actor.h"

class AController;
class APawn;
class UPawnMovementComponent;

/** The pawn, the controller before and the controller now. */
DECLARE_MULTICAST_DELEGATE_ThreeParams(FPawnControllerChanged, APawn*, AController*, AController*);

class APawn : public AActor
{
    DECLARE_CLASS(APawn, AActor)
public:
    APawn();

    /** The possessing controller, or null. */
    AController* GetController() const { return Controller.Get(); }
    template <typename T>
    T* GetController() const
    {
        return Cast<T>(GetController());
    }
    TObjectPtr<AController> Controller;

    /** Adds WorldDirection * ScaleValue to the pending input; a zero scale or direction adds nothing. */
    void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
    /** The input summed since the last consume. */
    FVector GetPendingMovementInputVector() const { return ControlInputVector; }
    /** The input consumed last. */
    FVector GetLastMovementInputVector() const { return LastControlInputVector; }
    /** Returns the pending input and clears it; it becomes the last input. */
    FVector ConsumeMovementInputVector();

    /** True when the controller is a local one (a player's own pawn here, or any possessed pawn in a
     *  standalone game); false without a controller. */
    bool IsLocallyControlled() const;
    /** True when possessed by a player controller. */
    bool IsPlayerControlled() const;
    /** The rotation aiming uses: the control rotation, or the actor's rotation without a controller. */
    virtual FRotator GetBaseAimRotation() const;
    /** The rotation the pawn views along: the control rotation, or the actor's rotation without one. */
    virtual FRotator GetViewRotation() const;
    /** The eyes: BaseEyeHeight above the actor's location. */
    virtual FVector GetPawnViewLocation() const;
    /** Eyes location and view rotation (what a camera without a camera component shows). */
    void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

    /** Turns the actor to the parts of NewControlRotation that bUseControllerRotation* select. */
    virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.0f);
    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationRoll = false;
    float BaseEyeHeight = 64.0f;

    /** The component that moves the pawn, or null. */
    virtual UPawnMovementComponent* GetMovementComponent() const;
    /** The movement component's velocity, or the actor's own without one. */
    FVector GetVelocity() const override;

    /** Called by AController::Possess; sets Controller and the owner, and makes the movement component
     *  (the pawn's tick without one) and spring arms tick after the controller: input, then movement. */
    virtual void PossessedBy(AController* NewController);
    /** Called by AController::UnPossess; clears Controller and undoes PossessedBy. */
    virtual void UnPossessed();

    /** Broadcast once the pawn's controller has changed (PossessedBy, UnPossessed), so that the pawn's
     *  components can take up or drop what belongs to a player. */
    FPawnControllerChanged ControllerChanged;

    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

private:
    FVector ControlInputVector = FVector::ZeroVector;
    FVector LastControlInputVector = FVector::ZeroVector;
};
