#pragma once
// UQM_PortalActorComponent: lets its owner travel through portals. A portal's entrance overlap hands
// the owner to it; while it tracks the portal, every move of its transform component runs the
// crossing test, and once the owner crosses the portal plane it is moved through the pair with its
// rotation and velocity turned and its lighting channel swapped, while a twin stands in for it on the
// other side. Content derives from it: its events are Blueprint-implementable, its delegates are
// bound by name ("OnPreTelelportCallBack", "OnPostTelelportCallBack", "OnActivePortalCallBack").

#include "Components/ActorComponent.h"
#include "QM_PortalHub.h"

class AQM_PortalActor;
class UPrimitiveComponent;
class USceneComponent;

DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_ThreeParams(FQM_ActivePortalCallBack, UQM_PortalActorComponent,
                                                      OnActivePortalCallBack, bool, IsAtTargetPortal, FVector,
                                                      NewLocation, FRotator, NewRotation);
DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE(FQM_PostTeleportCallBack, UQM_PortalActorComponent,
                                          OnPostTelelportCallBack);
DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE(FQM_PreTeleportCallBack, UQM_PortalActorComponent,
                                          OnPreTelelportCallBack);

class UQM_PortalActorComponent : public UActorComponent
{
    DECLARE_CLASS(UQM_PortalActorComponent, UActorComponent)
public:
    UQM_PortalActorComponent();

    virtual void BeginPlay() override;
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    virtual void TickComponent(float DeltaTime, ELevelTick TickType,
                               FActorComponentTickFunction* ThisTickFunction) override;

    /** Enter (bEnter true): start tracking InPortal when the owner overlaps it and tracks nothing.
     *  Leave (false): stop tracking once the owner overlaps no portal. Refusals change nothing. */
    virtual void EnterPortal(bool bEnter, AQM_PortalActor* InPortal);
    /** The leave test of each tick while tracking. */
    virtual void CheckLeavePortal();
    /** Refills OverlappingPortals with the portals the owner overlaps now; true when there are any. */
    virtual bool IsOverlappingPortal();
    /** True while the owner is strictly nearer than the capture distance of the tracked portal or
     *  of its target. */
    virtual bool IsNearTrackedPortal();
    /** Moves the owner through the pair from InPortal's side; nothing when it overlaps no portal. */
    virtual void SwitchSide(bool bToTargetSide, AQM_PortalActor* InPortal);

    /** Puts the owner's primitives (child actors included) on OwnerChannel and the twin with its
     *  attached primitives on TwinChannel. */
    void ApplyLightingChannels(EQM_LightChannels OwnerChannel, EQM_LightChannels TwinChannel);
    /** Places the twin at the owner's image through InPortal and shows it. */
    void UpdateTwin(AQM_PortalActor* InPortal);

    /** Spawns ActorClass at the origin in the world that owns the persistent level; null for an empty
     *  or non-actor class, or when the spawn fails. */
    AActor* SpawnInPersistentLevel(TSubclassOf<AActor> ActorClass);
    /** InVelocity turned through the tracked pair, from the target's side when IsAtTargetPortal; zero
     *  when the tracked portal or the source's target does not resolve. */
    FVector TransformVelocity(bool IsAtTargetPortal, const FVector& InVelocity);

    /** Location carried from Portal's side to its target's; zero for null or an unresolved target. */
    FVector TransformLocationThroughPortal(AQM_PortalActor* Portal, const FVector& Location);
    /** Rotation carried through the pair; the zero rotator for null or an unresolved target. */
    FRotator TransformRotationThroughPortal(AQM_PortalActor* Portal, const FRotator& Rotation);
    /** Direction carried through the pair, keeping its length; zero for null or an unresolved target. */
    FVector TransformVectorThroughPortal(AQM_PortalActor* Portal, const FVector& Vector);

    // Blueprint-implementable events: content implements them; without an implementation they do nothing.
    void CreatePortalTwin();
    void PreTeleportCallBack();
    void PostTeleportCallBack();
    void ActivePortalCallBack(bool GoToTargetPortal, FVector NewLocation, FRotator NewRotation);
    void UpdateVelocityCallBack(FVector NewVelocity);

    // Reflected properties.
    TObjectPtr<UPrimitiveComponent> PortalTwin;
    TSubclassOf<UPrimitiveComponent> PortalTwinClassType;
    FQM_PreTeleportCallBack OnPreTelelportCallBack;
    FQM_PostTeleportCallBack OnPostTelelportCallBack;
    FQM_ActivePortalCallBack OnActivePortalCallBack;
    TObjectPtr<AActor> OwnerActor;
    TSoftObjectPtr<AQM_PortalActor> TrackedPortal;
    bool AtTargetPortal = false;
    TObjectPtr<UPrimitiveComponent> TransformComponent;
    bool PortalTwinCreated = false;

    // State shared with subclasses.
    TSoftObjectPtr<AQM_PortalHub> PortalHub;
    bool bTeleporting = false;
    TArray<AActor*> OverlappingPortals;
    FDelegateHandle TransformUpdatedHandle;
    FVector BoundsCentreOffset = FVector::ZeroVector;

    /** Crossing test, bound to TransformComponent's transform-updated event while tracking. */
    void OnTravellerMoved(USceneComponent* UpdatedComponent, EUpdateTransformFlags UpdateTransformFlags,
                          ETeleportType Teleport);

protected:
    /** The crossing test proper: switches sides once the test point passes behind the current portal. */
    void UpdatePortalTraversal();
    /** Hides the twin and every component attached below it. */
    void HideTwin();
    /** Ends tracking: unbinds the crossing test, puts the twin back hidden, stops the tick and reports
     *  the leave. */
    void FinishLeave();
    /** The tick's answer to a tracked pair that came apart (one of its portals left play): ends tracking
     *  as a leave does once the owner overlaps no portal. */
    virtual void ReleaseFromBrokenPair();
};
