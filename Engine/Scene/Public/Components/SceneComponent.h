#pragma once
// USceneComponent: a component with a transform relative to its attach parent, a cached world
// transform, bounds and visibility.
//   Child->SetupAttachment(Root);                       // in a constructor
//   Handle = Comp->TransformUpdated.AddUObject(this, &UMine::OnMoved);
// TransformUpdated fires on every change of the world transform, a parent's move included (the parent's
// event first, then its children's, depth first). A child attached at a socket that its parent has
// stands relative to that socket; at a socket the parent does not have, relative to the parent.

#include "Components/ActorComponent.h"
#include "Delegates/MulticastDelegate.h"
#include "UObject/DelegateObjectTraits.h"

struct FHitResult;
class USceneComponent;

/** The space a socket transform is given in. */
enum ERelativeTransformSpace : uint8
{
    RTS_World,          // world space
    RTS_Actor,          // relative to the owning actor's transform
    RTS_Component,      // relative to the component
    RTS_ParentBoneSpace // relative to the parent bone; the component for components without bones
};

DECLARE_MULTICAST_DELEGATE_ThreeParams(FTransformUpdated, USceneComponent*, EUpdateTransformFlags,
                                       ETeleportType);

class USceneComponent : public UActorComponent
{
    DECLARE_CLASS(USceneComponent, UActorComponent)
protected:
    // First, so that they share a cache line with the component's registration flags: a view's walk
    // reads these of every primitive it finds.
    bool bVisible = true;
    bool bHiddenInGame = false;

public:
    USceneComponent();

    // --- Attachment ---
    /** Sets the parent during construction, keeping the relative transform. */
    void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
    /** Attaches under Parent by Rules; false for a null parent, itself or one of its descendants. */
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                           FName SocketName = NAME_None);
    /** Detaches from the parent by Rules; does nothing when not attached. */
    void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
    USceneComponent* GetAttachParent() const { return AttachParent; }
    FName GetAttachSocketName() const { return AttachSocketName; }
    const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
    /** The direct children, or every descendant depth first when bIncludeAllDescendants; replaces the
     *  array's contents. */
    void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& OutChildren) const;
    bool IsAttachedTo(const USceneComponent* Component) const;

    // --- Sockets ---
    /** The transform of InSocketName in TransformSpace; a component without that socket answers with its
     *  own transform (the identity in component space). */
    virtual FTransform GetSocketTransform(FName InSocketName,
                                          ERelativeTransformSpace TransformSpace = RTS_World) const;
    /** The world location of InSocketName (the component's location without that socket). */
    FVector GetSocketLocation(FName InSocketName) const;
    /** The world rotation of InSocketName (the component's rotation without that socket). */
    FRotator GetSocketRotation(FName InSocketName) const;
    /** Whether the component has a socket InSocketName; none by default. */
    virtual bool DoesSocketExist(FName InSocketName) const;

    // --- Relative transform ---
    FVector GetRelativeLocation() const { return RelativeLocation; }
    FRotator GetRelativeRotation() const { return RelativeRotation; }
    FVector GetRelativeScale3D() const { return RelativeScale3D; }
    FTransform GetRelativeTransform() const;
    void SetRelativeLocation(const FVector& NewLocation, bool bSweep = false,
                             FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false,
                             FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeRotation(const FQuat& NewRotation, bool bSweep = false,
                             FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                        bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                                        ETeleportType Teleport = ETeleportType::None);
    void SetRelativeLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation,
                                        bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                                        ETeleportType Teleport = ETeleportType::None);
    void SetRelativeScale3D(const FVector& NewScale3D);
    void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false,
                              FHitResult* OutSweepHitResult = nullptr,
                              ETeleportType Teleport = ETeleportType::None);
    void AddRelativeLocation(const FVector& DeltaLocation, bool bSweep = false,
                             FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);

    // --- World transform (cached; moves are teleports: bSweep is ignored and OutSweepHitResult reset) ---
    const FTransform& GetComponentTransform() const { return ComponentToWorld; }
    FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
    FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
    FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
    FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
    FVector GetForwardVector() const { return ComponentToWorld.GetUnitAxis(EAxis::X); }
    FVector GetRightVector() const { return ComponentToWorld.GetUnitAxis(EAxis::Y); }
    FVector GetUpVector() const { return ComponentToWorld.GetUnitAxis(EAxis::Z); }
    void SetWorldLocation(const FVector& NewLocation, bool bSweep = false,
                          FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldRotation(const FRotator& NewRotation, bool bSweep = false,
                          FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false,
                          FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                     bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation,
                                     bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false,
                           FHitResult* OutSweepHitResult = nullptr,
                           ETeleportType Teleport = ETeleportType::None);
    void SetWorldScale3D(const FVector& NewScale);
    void AddWorldOffset(const FVector& DeltaLocation, bool bSweep = false,
                        FHitResult* OutSweepHitResult = nullptr,
                        ETeleportType Teleport = ETeleportType::None);
    /** Recomputes the world transform from the parent's and propagates it to the children, raising
     *  TransformUpdated on each whose transform changed. */
    void UpdateComponentToWorld(EUpdateTransformFlags UpdateTransformFlags = EUpdateTransformFlags::None,
                                ETeleportType Teleport = ETeleportType::None);
    /** Raised on every change of the world transform; see the header comment for the order. */
    FTransformUpdated TransformUpdated;

    // --- Bounds ---
    /** World bounds, kept up to date with the transform. */
    FBoxSphereBounds Bounds;
    /** Bounds for LocalToWorld; a point at the location by default. */
    virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const;
    void UpdateBounds();

    // --- Visibility and mobility ---
    /** Sets the visible flag, on every descendant too when bPropagateToChildren. */
    void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
    void ToggleVisibility(bool bPropagateToChildren = false)
    {
        SetVisibility(!bVisible, bPropagateToChildren);
    }
    /** Visible flag, and in a game world not hidden in game. */
    bool IsVisible() const;
    bool GetVisibleFlag() const { return bVisible; }
    /** Asks the cache for the line holding the visibility and registration flags and the owner, ahead
     *  of a walk that reads them of many components. */
    void PrefetchVisibilityFlags() const { __builtin_prefetch(&bVisible); }
    void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
    bool GetHiddenInGameFlag() const { return bHiddenInGame; }
    /** Grows whenever the visible or hidden-in-game flag of any scene component changes: whoever saw
     *  a component hidden need not look at it again while this stays the same. */
    static uint64 GetVisibilityGeneration() { return VisibilityGeneration; }
    EComponentMobility::Type Mobility = EComponentMobility::Movable;
    void SetMobility(EComponentMobility::Type NewMobility) { Mobility = NewMobility; }
    bool IsSimulatingPhysicsAnywhere() const;

    void BeginDestroy() override;
    void DestroyComponent(bool bPromoteChildren = false) override;

protected:
    void OnRegister() override;
    /** Follows a change of the visible or hidden-in-game flag: primitives update their broadphase entry. */
    virtual void OnVisibilityFlagsChanged() {}
    /** Reacts to a world-transform change: primitives update their broadphase entry. */
    virtual void OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags, ETeleportType Teleport);
    /** Recomputes overlaps of this component's primitives and its descendants' after a move. */
    virtual void UpdateOverlapsAfterMove();
    /** For a component whose socket InSocketName moved: re-places the children attached there, raising
     *  their TransformUpdated and refreshing their overlaps when they moved. */
    void UpdateSocketChildren(FName InSocketName, ETeleportType Teleport = ETeleportType::None);

private:
    static inline uint64 VisibilityGeneration = 1;
    /** Sets Flag (bVisible or bHiddenInGame) here, and on every descendant when bPropagateToChildren. */
    void SetVisibilityFlags(bool USceneComponent::*Flag, bool bNewValue, bool bPropagateToChildren);
    void SetWorldTransformInternal(const FTransform& NewWorld, ETeleportType Teleport);
    void SetRelativeTransformInternal(const FVector& Location, const FQuat& Rotation, const FVector& Scale,
                                      ETeleportType Teleport);
    void PropagateTransform(EUpdateTransformFlags Flags, ETeleportType Teleport);
    void RemoveChild(USceneComponent* Child);
    /** What the relative transform is relative to: the parent's socket when the parent has the attach
     *  socket, else the parent; the identity without a parent. */
    FTransform GetAttachParentTransform() const;

    USceneComponent* AttachParent = nullptr;
    FName AttachSocketName;
    TArray<USceneComponent*> AttachChildren;
    FVector RelativeLocation = FVector::ZeroVector;
    FRotator RelativeRotation = FRotator::ZeroRotator;
    FQuat RelativeRotationQuat = FQuat::Identity; // the exact rotation; RelativeRotation is its rotator
    FVector RelativeScale3D = FVector::OneVector;
    FTransform ComponentToWorld;
};
