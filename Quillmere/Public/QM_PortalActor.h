#pragma once
// AQM_PortalActor: one side of a portal. It shows, on its portal mesh, a live picture of what lies in
// front of its TargetPortal, captured from the camera's image behind the target, and it hands any
// traveller that enters its entrance box to the traveller's component. Two portals whose targets name
// each other form a pair; the hub completes pairs by actor tag and clears them when a portal leaves.
// It works only in a standalone game and on network clients; on a server it switches its tick off.

#include "Actor.h"
#include "QM_PortalHub.h"

class ACharacter;
class UBoxComponent;
class UMaterialInstanceDynamic;
class UPrimitiveComponent;
class UQM_PortalCameraManagerComponent;
class USceneCaptureComponent2D;
class USceneComponent;
class UStaticMeshComponent;
class UTextureRenderTarget2D;
class UWorldPartitionStreamingSourceComponent;
struct FHitResult;

/** What carrying a value from a portal to its target needs that depends only on the two portals'
 *  transforms. Made from the transforms it keeps, and made again whenever either portal's transform
 *  differs from them in any bit, so that a moved or rescaled portal takes effect at the next carry. */
struct FQM_PortalCarryCache
{
    FTransform Source;
    FTransform Target;
    FQuat TurnedRotation = FQuat::Identity; // the half-turned source frame
    FVector TurnedLocation = FVector::ZeroVector;
    FVector InverseScale = FVector::ZeroVector; // 0 where a source scale component is too small to divide by
    FVector TargetLocation = FVector::ZeroVector;
    FQuat TargetFrame = FQuat::Identity; // the target's upright frame
    FQuat Turn = FQuat::Identity;        // TargetFrame times the inverse of TurnedRotation
    double TurnYaw = 0.0;                // Turn's angle in degrees, where Turn is a turn about Z alone
    bool bTurnIsYaw = false;             // Turn is a unit turn about Z alone
    bool bBuilt = false;
};

class AQM_PortalActor : public AActor
{
    DECLARE_CLASS(AQM_PortalActor, AActor)
public:
    AQM_PortalActor();

    virtual void OnConstruction(const FTransform& Transform) override;
    virtual void BeginPlay() override;
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    virtual void Tick(float DeltaSeconds) override;

    /** Sizes meshes and entrance box from PortalSize and CollisionSize; skips missing components. */
    void ApplyPortalSize();
    /** One-time rendering set-up of a paired portal: materials, render target, entrance binding. */
    void InitPortalRendering();
    /** Removes every binding of this portal from the entrance box's begin-overlap event. */
    void UnbindEntranceOverlap();
    /** Puts the scene capture at ViewComponent's image through the pair; nothing without a view,
     *  a resolvable target or a capture component. */
    void ComputePortalViewTransform(USceneComponent* ViewComponent);

    /** True while the local camera faces this portal closely enough to capture. */
    bool IsViewerFacingPortal();
    void UpdateCoverOpacity();
    void UpdatePortalCapture();
    void ComputeNextCaptureTime();

    // What every tick of an idle portal reads comes first and together, in the order the tick reads
    // it: a frame's ticks of many portals are bound by how many cache lines each one touches. Up to
    // the camera component, this is also all that the callback on a camera move reads.
    float MaxCaptureUpdateDistance = 1500.0f; // setting
    bool bRenderingInitialised = false;
    bool StartCapture = false; // reflected, visible
    bool bPlacementKnown = false;
    float CoverOpacity = 0.0f;
    float AppliedCoverOpacity = 0.0f;
    // The root's world location as it was at its last move, and that root (see UpdatePlacement).
    FVector PlacedLocation = FVector::ZeroVector;
    TWeakObjectPtr<USceneComponent> PlacedRoot;
    // The object garbage generation when the root was last found to be the placed one.
    uint64 PlacementGeneration = 0;
    TSoftObjectPtr<UQM_PortalCameraManagerComponent> LocalCameraComponent;
    TObjectPtr<UStaticMeshComponent> PortalMeshComponent; // reflected, visible
    // The portal mesh as last seen hidden, and the visibility generation then (see IsMeshSurelyHidden).
    TWeakObjectPtr<UStaticMeshComponent> MeshSeenHidden;
    uint64 MeshSeenHiddenGeneration = 0;
    TSoftObjectPtr<AQM_PortalHub> PortalHub;
    TSoftObjectPtr<ACharacter> LocalPlayerCharacter;
    TObjectPtr<UMaterialInstanceDynamic> CoverMaterialInstance;
    TSoftObjectPtr<AQM_PortalActor> TargetPortal; // setting

    // Settings (editable, Blueprint read-write).
    FVector2D PortalSize = FVector2D(3.0, 3.0);
    FVector2D CollisionSize = FVector2D(100.0, 150.0);
    bool UseOwnRenderTexture = false;
    bool ClearBorder = false;

    // Reflected state (visible, Blueprint read-only).
    TObjectPtr<USceneCaptureComponent2D> SceneCaptureComponent;
    TObjectPtr<UStaticMeshComponent> PortalCoverComponent;
    TObjectPtr<UStaticMeshComponent> PortalBorderComponent;

    // Non-reflected state.
    float NextCaptureTime = 0.0f;
    FDelegateHandle ViewMovedHandle;
    TObjectPtr<UTextureRenderTarget2D> PortalRenderTarget;
    TObjectPtr<UMaterialInstanceDynamic> PortalMaterialInstance;
    TObjectPtr<UBoxComponent> EntranceBoxComponent;
    EQM_LightChannels PortalChannel = EQM_LightChannels::Channel0;
    TObjectPtr<UWorldPartitionStreamingSourceComponent> StreamingSourceComponent;
    /** The carry from this portal to its target, kept by the carries that start here. */
    mutable FQM_PortalCarryCache CarryCache;

    /** Begin-overlap handler of the entrance box, bound by name. */
    void OnEntranceBeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor,
                                UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                                const FHitResult& SweepResult);

private:
    /** The local camera as this portal sees it at one moment: the camera component (null when
     *  LocalCameraComponent does not resolve), the offset from this portal to the camera and its length. */
    struct FCameraView
    {
        const UQM_PortalCameraManagerComponent* Camera = nullptr;
        FVector ToCamera = FVector::ZeroVector;
        double Distance = 0.0;
    };
    FCameraView ViewCamera() const;
    /** True when the camera cannot be facing this portal: there is no camera, or it is at least
     *  MaxCaptureUpdateDistance away and its sphere does not touch the portal. The same answer as
     *  IsViewerFacingPortal gives for those cases, from the kept placement. */
    bool IsSurelyUnfaced(const UQM_PortalCameraManagerComponent* Camera);
    /** Brings PlacedLocation up to date with the current root: it is read again when the root is
     *  another one (or gone), and kept current by the root's TransformUpdated. */
    void UpdatePlacement();
    /** The root the placement was read from, even when destroyed but not yet freed. */
    USceneComponent* GetPlacedRoot() const;
    /** Unbinds from the placed root and forgets the placement. */
    void ForgetPlacement();
    /** True when the portal mesh is missing or hidden; looks at the mesh only when it is another one
     *  or some component's visibility changed since it was last seen hidden. */
    bool IsMeshSurelyHidden();
    void OnRootMoved(USceneComponent* UpdatedComponent, EUpdateTransformFlags UpdateTransformFlags,
                     ETeleportType Teleport);
    FDelegateHandle RootMovedHandle;
    /** UpdateCoverOpacity and IsViewerFacingPortal with the camera looked at once for both. */
    void UpdateCoverOpacity(const FCameraView& View);
    bool IsViewerFacingPortal(const FCameraView& View) const;
    /** Adds the player component to player character 0 and binds the camera component and view. */
    void BindLocalPlayerComponents();
    /** Places the capture whenever the local camera manager's root moves. */
    void OnViewMoved(USceneComponent* UpdatedComponent, EUpdateTransformFlags UpdateTransformFlags,
                     ETeleportType Teleport);
    /** Binds OnEntranceBeginOverlap by name to the entrance box, once. */
    void BindEntranceOverlap();
    /** Switches both portals' streaming sources, target first; nothing unless both have one. */
    void SetPairStreamingSources(bool bEnabled);
};
