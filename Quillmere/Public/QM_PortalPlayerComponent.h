#pragma once
// UQM_PortalPlayerComponent: the traveller component of a player character. It drives the crossing
// from the character mesh, keeps the camera component in step and, on a client, tells the server to
// accept the character's movement while it stands in a portal. On player character 0 it brings up the
// camera component on player camera manager 0 and ties enter and leave to the camera: the player leaves
// only once camera and character are back on one side, clear in front of the portal, the camera in range.

#include "QM_PortalActorComponent.h"

class ACharacter;
class AController;
class APawn;
class UCapsuleComponent;
class UCharacterMovementComponent;
class UQM_PortalCameraManagerComponent;

class UQM_PortalPlayerComponent : public UQM_PortalActorComponent
{
    DECLARE_CLASS(UQM_PortalPlayerComponent, UQM_PortalActorComponent)
public:
    UQM_PortalPlayerComponent();

    virtual void BeginPlay() override;
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason) override;

    /** Enter: the traveller's enter, then the twin's mesh and, with the camera in range, the camera
     *  component's tick and the server notification. Leave: only with the camera in range (simulated
     *  proxies: once their owner says they left), then the camera component stops. */
    virtual void EnterPortal(bool bEnter, AQM_PortalActor* InPortal) override;
    /** Leaves once camera and character agree on the side, overlap no portal and stand clear. */
    virtual void CheckLeavePortal() override;
    /** The portals the capsule overlaps (refreshed), else those the camera sphere overlaps. */
    virtual bool IsOverlappingPortal() override;
    /** True while camera and character agree on the side; otherwise while either is strictly nearer
     *  than the capture distance of the tracked portal or of its target. */
    virtual bool IsNearTrackedPortal() override;
    /** Separates or joins the camera (and places a separated one for this frame), moves the character
     *  through the pair and turns its movement velocity and control rotation; a camera that takes no part
     *  in the tracking goes through joined. Nothing unless locally driven and the capsule overlaps a portal.
     */
    virtual void SwitchSide(bool bToTargetSide, AQM_PortalActor* InPortal) override;

    /** True when camera and character agree on the side and the camera is at most
     *  MaxCameraToPlayerRange from the character; false without a camera component. */
    bool IsCameraInRange() const;
    /** True when character and camera sphere stand in front of the portal the character is near, the
     *  sphere nearer than its capture distance, and the camera is in range. */
    bool IsClearOfPortal() const;
    /** True when a trace from the camera reaches the character through the portal on the character's
     *  side; false without a camera component. */
    bool HasLineOfSightThroughPortal() const;

    // Reflected properties.
    float MaxCameraToPlayerRange = 1200.0f;
    TObjectPtr<ACharacter> OwnerCharacter;
    TObjectPtr<AController> OwnerController;
    TObjectPtr<UCharacterMovementComponent> MovementComponent;
    TObjectPtr<UCapsuleComponent> CapsuleComponent;
    TObjectPtr<UQM_PortalCameraManagerComponent> PortalCameraComponent;

protected:
    /** Joins a separated camera at once; once capsule and camera sphere overlap no portal, ends tracking
     *  and goes back to ready as a leave does (camera component idle, the server told). */
    virtual void ReleaseFromBrokenPair() override;

private:
    /** On player character 0: the controller reference and the camera component of player camera manager 0
     *  (found or added, then taken over), with the tick order camera component, this, controller and
     *  camera manager. Nothing for other characters. */
    void BindToLocalPlayer();
    /** A possession makes this character the local player's: it takes up the player's bindings. */
    void OnControllerChanged(APawn* Pawn, AController* OldController, AController* NewController);
    /** Another player's character on this client (a simulated proxy). */
    bool IsSimulatedProxy() const;
    /** True when character and camera are both at or beyond the capture distance of the tracked portal
     *  and of its target; false without the pair or the camera component. */
    bool IsBeyondTrackedPair() const;
    /** The player's part of a leave: the camera component idle on the tracked side, and on a client the
     *  server's movement checks and in-portal flag restored. */
    void ReturnToReady();
    /** The camera side and the character side are the same. */
    bool DoSidesAgree() const;
    FVector CharacterLocation() const;

    FDelegateHandle ControllerChangedHandle;
};
