#pragma once
// APlayerController: the controller of a player. A local one belongs to a ULocalPlayer and owns the
// camera manager that computes the player's view. Input is simple: look input sums until the
// controller's tick turns the control rotation by it; movement input goes straight to the pawn.
//   PC->AddYawInput(90.0f);                       // degrees; applied at PC's next tick
//   PC->AddMovementInput(FVector(1, 0, 0), 1.0f); // the pawn's movement consumes it on its tick

#include "GameFramework/Controller.h"

class APlayerCameraManager;
class ULocalPlayer;
class UPlayer;

class APlayerController : public AController
{
    DECLARE_CLASS(APlayerController, AController)
public:
    APlayerController();

    /** The player (a local player, or a network connection on a server); null until SetPlayer. */
    TObjectPtr<UPlayer> Player;
    /** The local player, or null for a remote player's controller. */
    ULocalPlayer* GetLocalPlayer() const;
    /** Links this controller and InPlayer both ways and spawns the camera manager when there is none. */
    void SetPlayer(UPlayer* InPlayer);

    TObjectPtr<APlayerCameraManager> PlayerCameraManager;
    /** Class of the camera manager SpawnPlayerCameraManager makes; APlayerCameraManager by default. */
    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;
    /** Spawns the camera manager (of PlayerCameraManagerClass) when there is none; returns it. */
    APlayerCameraManager* SpawnPlayerCameraManager();

    /** True for the controller of a local player. */
    bool IsLocalController() const override;

    /** Sets the camera manager's view target; null makes the controller itself the target. */
    void SetViewTarget(AActor* NewViewTarget);
    /** The camera manager's view target, or this controller without a camera manager. */
    AActor* GetViewTarget() const;
    /** The camera manager's view when there is one; otherwise AController's. */
    void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

    /** Look input in degrees, summed until the next tick (positive pitch looks up). */
    void AddYawInput(float Val);
    void AddPitchInput(float Val);
    void AddRollInput(float Val);
    /** Movement input for the possessed pawn; nothing without a pawn. */
    void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
    /** Look input summed since the last tick. */
    FRotator RotationInput = FRotator::ZeroRotator;

    /** Turns the control rotation by the look input (pitch limited by the camera manager, angles
     *  normalised), clears the input and turns the pawn to it. */
    virtual void UpdateRotation(float DeltaTime);
    /** The per-frame work of a local player: the rotation update. */
    virtual void PlayerTick(float DeltaTime);
    void Tick(float DeltaSeconds) override;

    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

protected:
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;
};
