#pragma once
// AController: the will behind a pawn. It holds the control rotation (where the pawn aims) and
// possesses at most one pawn, which then names it as its controller and its owner.
//   PC->Possess(Pawn);                          // Pawn->GetController() == PC, Pawn->GetOwner() == PC
//   PC->SetControlRotation(FRotator(0, 90, 0)); // aim; a pawn that uses controller yaw turns on its tick

#include "Actor.h"

class APawn;

class AController : public AActor
{
    DECLARE_CLASS(AController, AActor)
public:
    AController();

    /** Where the controller aims; kept as set (not normalised). */
    virtual FRotator GetControlRotation() const { return ControlRotation; }
    /** Sets the aim; the pawn turns to it at its controller's next rotation update. */
    virtual void SetControlRotation(const FRotator& NewRotation);

    APawn* GetPawn() const { return Pawn.Get(); }
    template <typename T>
    T* GetPawn() const
    {
        return Cast<T>(GetPawn());
    }

    /** Takes control of InPawn, releasing the pawn held before and taking InPawn from its controller.
     *  Null or a pawn being destroyed does nothing. The control rotation becomes the pawn's rotation. */
    void Possess(APawn* InPawn);
    /** Releases the possessed pawn; does nothing without one. */
    void UnPossess();

    /** True where this machine decides for the controller: standalone, the server side of a controller
     *  that is not a client's, or a client's own autonomous proxy. */
    virtual bool IsLocalController() const;
    /** True for a player controller driven on this machine. */
    bool IsLocalPlayerController() const;

    /** The point the controller sees from: its pawn's eyes, or its own location and control rotation. */
    virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

    FRotator ControlRotation = FRotator::ZeroRotator;

protected:
    /** Possession hooks for subclasses; OnPossess runs after the pawn knows its controller. */
    virtual void OnPossess(APawn* InPawn);
    virtual void OnUnPossess();

    TObjectPtr<APawn> Pawn;
};
