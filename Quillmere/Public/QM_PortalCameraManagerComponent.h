#pragma once
// UQM_PortalCameraManagerComponent: carried by the player camera manager. Its camera sphere tells the
// portals which of them the camera touches, and it reports the camera's view to them; it keeps the
// view right while the camera and the character stand on different sides of a portal. Content binds
// its delegates by name ("OnTelelportCallBack", "OnActivatePortalCallBack").

#include "Components/ActorComponent.h"

class AQM_PortalActor;
class APlayerCameraManager;
class APlayerController;
class UQM_PortalPlayerComponent;
class USceneComponent;
class USkeletalMeshComponent;
class USphereComponent;

DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_ThreeParams(FQM_ActivatePortalCallBack,
                                                      UQM_PortalCameraManagerComponent,
                                                      OnActivatePortalCallBack, bool, Separated, FVector,
                                                      NewLocation, FRotator, NewRotation)
    DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_FourParams(FQM_TeleportCallBack,
                                                         UQM_PortalCameraManagerComponent,
                                                         OnTelelportCallBack, bool, IsAtTargetPortal,
                                                         USkeletalMeshComponent*, TargetMesh, FVector,
                                                         NewLocation, FRotator, NewRotation)

        class UQM_PortalCameraManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQM_PortalCameraManagerComponent, UActorComponent)
public:
    UQM_PortalCameraManagerComponent();

    virtual void BeginPlay() override;
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason) override;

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

private:
    /** Refreshes the camera sphere's overlaps whenever the camera manager's root moves. */
    void OnCameraMoved(USceneComponent* UpdatedComponent, EUpdateTransformFlags UpdateTransformFlags,
                       ETeleportType Teleport);
};
