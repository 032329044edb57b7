#pragma once
// UQM_PortalCameraManagerComponent: carried by the player camera manager. Its camera sphere tells the
// portals which of them the camera touches, and it reports the camera's view to them; it keeps the
// view right while the camera and the character stand on different sides of a portal. Content binds
// its delegates by name ("OnTelelportCallBack", "OnActivatePortalCallBack").
// Separated camera: the game's camera is moved onto the camera manager's root once, and that root is
// hung on the camera's carrier (joined) or placed each tick at the carrier socket's image through the
// pair (separated). Content reads the separated view from its camera update:
//   bool bUse = PortalCamera->BlueprintUpdateCamera(InLoc, InRot, InFOV, OutLoc, OutRot, OutFOV);

#include "Camera/PlayerCameraManager.h"
#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"

class AActor;
class ACharacter;
class AQM_PortalActor;
class APlayerCameraManager;
class APlayerController;
class UQM_PortalPlayerComponent;
class UCameraComponent;
class USceneComponent;
class USkeletalMeshComponent;
class USphereComponent;

DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_ThreeParams(FQM_ActivatePortalCallBack,
                                                      UQM_PortalCameraManagerComponent,
                                                      OnActivatePortalCallBack, bool, Separated, FVector,
                                                      NewLocation, FRotator, NewRotation);
DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_FourParams(FQM_TeleportCallBack, UQM_PortalCameraManagerComponent,
                                                     OnTelelportCallBack, bool, IsAtTargetPortal,
                                                     USkeletalMeshComponent*, TargetMesh, FVector,
                                                     NewLocation, FRotator, NewRotation);

class UQM_PortalCameraManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQM_PortalCameraManagerComponent, UActorComponent)
public:
    UQM_PortalCameraManagerComponent();

    virtual void BeginPlay() override;
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    /** The camera sphere goes with this component. */
    virtual void DestroyComponent(bool bPromoteChildren = false) override;
    /** Decides the camera side and, while separated, places the camera manager through the pair. */
    virtual void TickComponent(float DeltaTime, ELevelTick TickType,
                               FActorComponentTickFunction* ThisTickFunction) override;

    /** Content's view correction: while separated, true with the separated view; while joined, false
     *  with the inputs. The field of view always comes back unchanged. */
    bool BlueprintUpdateCamera(FVector InCameraLocation, FRotator InCameraRotation, float InCameraFOV,
                               FVector& OutCameraLocation, FRotator& OutCameraRotation, float& OutCameraFOV);
    /** Separates the camera from its carrier or joins it again; broadcasts OnActivatePortalCallBack on
     *  every call, also when the value does not change. */
    void SetSeparated(bool bNewSeparated);
    /** Blueprint event: the camera passed a portal plane on its own (see OnTelelportCallBack). */
    void TeleportCallBack(bool IsAtTargetPortal, USkeletalMeshComponent* TargetMesh, FVector NewLocation,
                          FRotator NewRotation);

    /** The camera manager root's world location; zero without a camera manager. */
    FVector GetCameraLocation() const;
    /** The camera manager root's world rotation; zero without a camera manager. */
    FRotator GetCameraRotation() const;
    /** The camera manager root's forward vector; zero without a camera manager. */
    FVector GetCameraForwardVector() const;
    /** The camera manager's field of view; 90 without a camera manager. */
    float GetCameraFOV() const;
    /** Replaces OutPortals with the portals the camera sphere overlaps. */
    void GetOverlappingPortals(TArray<AActor*>& OutPortals) const;
    /** The camera sphere touched Portal's entrance box: the player component enters it. */
    void OnCameraEnterPortal(AQM_PortalActor* Portal);

    /** Stores the game's camera for later separation; nothing else. */
    void SetCameraComponent(USceneComponent* InCameraSceneComponent);
    /** A new player character takes this component over: tick off, camera side cleared, joined; a rig
     *  recorded on another character (or on one going away) is given back and forgotten, so that the
     *  next separation takes NewCharacter's camera. */
    void ResetForCharacter(const ACharacter* NewCharacter);
    /** Puts the game's camera, when it rides on the camera manager's root, back on its recorded carrier
     *  at its socket, and takes the root off that carrier. Nothing without a recorded carrier. */
    void ReturnCameraToCarrier();

    // Reflected properties.
    FQM_TeleportCallBack OnTelelportCallBack;
    FQM_ActivatePortalCallBack OnActivatePortalCallBack;
    bool AtTargetPortal = false;

    // State.
    TObjectPtr<USphereComponent> CameraSphere;
    TObjectPtr<APlayerCameraManager> CameraOwner;
    TObjectPtr<APlayerController> LocalPlayerController;
    bool bSeparated = false;
    FVector CameraLocation = FVector::ZeroVector;
    FRotator CameraRotation = FRotator::ZeroRotator;
    TSoftObjectPtr<UQM_PortalPlayerComponent> PlayerComponent;
    TObjectPtr<USceneComponent> CameraComponent;
    FDelegateHandle CameraMovedHandle;
    /** The carrier of the game's camera when it was first taken off it; kept for the component's life. */
    TObjectPtr<USceneComponent> SavedAttachParent;
    FName SavedAttachSocket;

    /** Records the camera side and switches between joined and separated when the camera sphere
     *  passes behind the plane of the portal on its side. Nothing unless the player tracks a pair. */
    void UpdateCameraSide();
    /** Places the camera manager at the carrier socket's image through the pair on the character's
     *  side, looking along the carried control rotation. Nothing before a carrier is recorded. */
    void UpdateSeparatedCamera();

private:
    /** The camera manager's root while both live, else null: where the camera is. */
    const USceneComponent* GetCameraRoot() const;
    /** The side the camera shows: a joined camera the character's, a separated one that of the nearer
     *  portal of the pair (the tracked portal's at equal distances). */
    bool CameraSideAt(const UQM_PortalPlayerComponent& Player, const AQM_PortalActor& Tracked,
                      const AQM_PortalActor& Target) const;
    /** Refreshes the camera sphere's overlaps whenever the camera manager's root moves. */
    void OnCameraMoved(USceneComponent* UpdatedComponent, EUpdateTransformFlags UpdateTransformFlags,
                       ETeleportType Teleport);
};

/** The first active camera component of Actor in component order; null for a null actor, one marked
 *  for destruction, or one without an active camera. */
UCameraComponent* FindActiveCameraComponent(AActor* Actor);

// Inline: every portal asks for the camera's location twice a frame.
inline const USceneComponent* UQM_PortalCameraManagerComponent::GetCameraRoot() const
{
    const USceneComponent* Root = IsValid(CameraOwner) ? CameraOwner->GetRootComponent() : nullptr;
    return IsValid(Root) ? Root : nullptr;
}

inline FVector UQM_PortalCameraManagerComponent::GetCameraLocation() const
{
    const USceneComponent* Root = GetCameraRoot();
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
}
