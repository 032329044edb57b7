/*
 * Keeps a tree of components in which each one stores its location, rotation and scale relative to
 * its parent and caches the resulting world transform. World-space setters first convert their
 * input to relative values; these then pass through SetRelativeTransformInternal, which stores
 * them and calls UpdateComponentToWorld. That call refreshes the cache and the bounds, notifies
 * listeners and recurses into the children, so a parent is up to date before its children read it.
 * Attachment is held in two places, the child's AttachParent and the parent's AttachChildren, and
 * both must change together. Loops that run callbacks recheck that link before they touch a child.
 */
#include "Components/SceneComponent.h"

#include "Actor.h"
#include "World.h"

namespace
{
// Tells a real move from a refresh that gave the same result. Change broadcasts and overlap
// updates depend on it.
bool SameTransform(const FTransform& A, const FTransform& B)
{
    return A.GetRotation() == B.GetRotation() && A.GetTranslation() == B.GetTranslation() &&
           A.GetScale3D() == B.GetScale3D();
}

// The setters that take a hit result move straight to the target without sweeping. Clearing the
// caller's struct keeps a hit from an earlier call from being read as the result of this one. Null
// means the caller wants no result.
void ResetSweep(FHitResult* OutSweepHitResult)
{
    if (OutSweepHitResult)
        *OutSweepHitResult = FHitResult();
}
} // namespace

USceneComponent::USceneComponent() = default;

// --- Attachment ---

void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
    // The parent chain must stay free of loops: IsAttachedTo walks it until it meets null, and
    // PropagateTransform recurses down it. A null parent passes both checks and leaves the
    // component unattached.
    checkf(InParent != this, "SetupAttachment: a component cannot be its own parent.");
    checkf(!InParent || !InParent->IsAttachedTo(this), "SetupAttachment would make an attachment cycle.");
    if (AttachParent == InParent)
        return;
    // Leave the old parent's list before AttachParent is overwritten, since that pointer is the
    // way to reach the list. Otherwise the old parent would still list this component.
    if (AttachParent)
        AttachParent->RemoveChild(this);
    AttachParent = InParent;
    AttachSocketName = InSocketName;
    if (InParent)
        InParent->AttachChildren.Add(this);
    // The relative values are kept and now read against the new parent, so the component may
    // change place in the world.
    UpdateComponentToWorld();
}

// Moves the component under a new parent and picks location, rotation and scale separately by
// rule. Refuses with false, changing nothing, when the parent is null, is this component or sits
// below it.
bool USceneComponent::AttachToComponent(USceneComponent* Parent,
                                        const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
    if (!Parent || Parent == this || Parent->IsAttachedTo(this))
        return false;
    // Must be taken before relinking: SetRelativeTransformInternal overwrites the cached world
    // transform at the end.
    const FTransform OldWorld = ComponentToWorld;
    // When the parent stays the same, only the socket and the transform change. Adding the child
    // again would list it twice.
    if (AttachParent != Parent)
    {
        if (AttachParent)
            AttachParent->RemoveChild(this);
        AttachParent = Parent;
        Parent->AttachChildren.Add(this);
    }
    AttachSocketName = SocketName;
    // Needs the new AttachParent and AttachSocketName in place, because GetAttachParentTransform
    // reads both. With an unrotated parent at X 100 and scale 2, an old world X of 120 becomes
    // relative X 10.
    const FTransform WorldRelative = OldWorld.GetRelativeTransform(GetAttachParentTransform());
    // Any rule other than KeepRelative or KeepWorld snaps that part to its neutral value: zero
    // location, identity rotation or unit scale.
    const auto Pick = [](EAttachmentRule Rule, auto Keep, auto World, auto Snap) {
        return Rule == EAttachmentRule::KeepRelative ? Keep
               : Rule == EAttachmentRule::KeepWorld  ? World
                                                     : Snap;
    };
    const FVector Location = Pick(AttachmentRules.LocationRule, RelativeLocation,
                                  WorldRelative.GetTranslation(), FVector::ZeroVector);
    const FQuat Rotation = Pick(AttachmentRules.RotationRule, RelativeRotationQuat,
                                WorldRelative.GetRotation(), FQuat::Identity);
    const FVector Scale =
        Pick(AttachmentRules.ScaleRule, RelativeScale3D, WorldRelative.GetScale3D(), FVector::OneVector);
    SetRelativeTransformInternal(Location, Rotation, Scale, ETeleportType::TeleportPhysics);
    return true;
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
    if (!AttachParent)
        return;
    // Without a parent the relative values are the world values, so storing the old world
    // transform as relative keeps the component in place. Take relative X 10 under an unscaled,
    // unrotated parent at X 100: keeping world stores 110, while the other branch leaves 10 and
    // the component moves to world X 10.
    const FTransform OldWorld = ComponentToWorld;
    AttachParent->RemoveChild(this);
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
    const bool bKeepWorld = DetachmentRules.LocationRule == EDetachmentRule::KeepWorld;
    if (bKeepWorld)
        SetRelativeTransformInternal(OldWorld.GetTranslation(), OldWorld.GetRotation(), OldWorld.GetScale3D(),
                                     ETeleportType::TeleportPhysics);
    else
        SetRelativeTransformInternal(RelativeLocation, RelativeRotationQuat, RelativeScale3D,
                                     ETeleportType::TeleportPhysics);
}

// Edits the parent's list alone. The caller must also clear or replace the child's AttachParent.
void USceneComponent::RemoveChild(USceneComponent* Child)
{
    AttachChildren.Remove(Child);
}

void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants,
                                            TArray<USceneComponent*>& OutChildren) const
{
    // The caller's array is emptied first, so results of earlier calls don't add up. Children that
    // fail IsValid are left out in both modes.
    OutChildren.Reset();
    if (!bIncludeAllDescendants)
    {
        for (USceneComponent* Child : AttachChildren)
        {
            if (IsValid(Child))
                OutChildren.Add(Child);
        }
        return;
    }
    // Depth first, each child followed by its own descendants.
    const auto Walk = [&OutChildren](auto& Self, const USceneComponent* Node) -> void
    {
        for (USceneComponent* Child : Node->AttachChildren)
        {
            if (!IsValid(Child))
                continue;
            OutChildren.Add(Child);
            Self(Self, Child);
        }
    };
    Walk(Walk, this);
}

// The frame that relative values are measured in: the named socket if the parent has it, otherwise
// the parent's own transform. An unknown socket name is thus no error, and the component follows
// the parent itself. Without a parent the frame is the world, hence identity.
FTransform USceneComponent::GetAttachParentTransform() const
{
    if (!AttachParent)
        return FTransform::Identity;
    if (!AttachSocketName.IsNone() && AttachParent->DoesSocketExist(AttachSocketName))
        return AttachParent->GetSocketTransform(AttachSocketName, RTS_World);
    return AttachParent->GetComponentTransform();
}

// --- Sockets ---

FTransform USceneComponent::GetSocketTransform(FName /*InSocketName*/,
                                               ERelativeTransformSpace TransformSpace) const
{
    // The socket name is ignored, so the component itself stands in for the socket. That makes the
    // component-space answer identity. Actor space falls back to the world transform when there is
    // no owner to measure from.
    switch (TransformSpace)
    {
    case RTS_Actor:
    {
        const AActor* Owner = GetOwner();
        return Owner ? ComponentToWorld.GetRelativeTransform(Owner->GetActorTransform()) : ComponentToWorld;
    }
    case RTS_Component:
    case RTS_ParentBoneSpace:
        return FTransform::Identity;
    case RTS_World:
    default:
        return ComponentToWorld;
    }
}

FVector USceneComponent::GetSocketLocation(FName InSocketName) const
{
    return GetSocketTransform(InSocketName, RTS_World).GetLocation();
}

FRotator USceneComponent::GetSocketRotation(FName InSocketName) const
{
    return GetSocketTransform(InSocketName, RTS_World).Rotator();
}

// Reports no sockets at all, so GetAttachParentTransform uses the component transform of a parent
// that answers through this version.
bool USceneComponent::DoesSocketExist(FName /*InSocketName*/) const
{
    return false;
}

// Refreshes just the children attached to one socket, for when that socket moves while this
// component's own transform need not. An empty name does nothing.
void USceneComponent::UpdateSocketChildren(FName InSocketName, ETeleportType Teleport)
{
    if (AttachChildren.IsEmpty() || InSocketName.IsNone())
        return;
    // A callback may attach, detach or destroy children: walk a weak snapshot and skip those that left.
    TArray<TWeakObjectPtr<USceneComponent>> Children;
    for (USceneComponent* Child : AttachChildren)
    {
        if (Child && Child->AttachSocketName == InSocketName)
            Children.Add(Child);
    }
    for (const TWeakObjectPtr<USceneComponent>& Weak : Children)
    {
        USceneComponent* Child = Weak.Get();
        if (!Child || Child->AttachParent != this || Child->AttachSocketName != InSocketName)
            continue;
        // Compare against the child's state just before its update, so that overlap work runs only
        // for children that really moved.
        const FTransform Before = Child->ComponentToWorld;
        Child->UpdateComponentToWorld(EUpdateTransformFlags::PropagateFromParent, Teleport);
        if (!SameTransform(Before, Child->ComponentToWorld))
            Child->UpdateOverlapsAfterMove();
    }
}

// Looks up the whole parent chain, not just at the direct parent. It starts at AttachParent, so a
// component doesn't count as attached to itself.
bool USceneComponent::IsAttachedTo(const USceneComponent* Component) const
{
    if (!Component)
        return false;
    for (const USceneComponent* Parent = AttachParent; Parent; Parent = Parent->AttachParent)
    {
        if (Parent == Component)
            return true;
    }
    return false;
}

// --- Relative transform ---

FTransform USceneComponent::GetRelativeTransform() const
{
    return FTransform(RelativeRotationQuat, RelativeLocation, RelativeScale3D);
}

// Common end of the relative and world setters, attaching and detaching. Input must already be
// relative to the current parent and socket.
void USceneComponent::SetRelativeTransformInternal(const FVector& Location, const FQuat& Rotation,
                                                   const FVector& Scale, ETeleportType Teleport)
{
    RelativeLocation = Location;
    // Angles are rederived only when the quaternion differs. After a caller sets yaw 270, a later
    // location change leaves 270 in RelativeRotation instead of turning it into the equal -90.
    if (Rotation != RelativeRotationQuat)
    {
        RelativeRotationQuat = Rotation;
        RelativeRotation = Rotation.Rotator();
    }
    RelativeScale3D = Scale;
    const FTransform Before = ComponentToWorld;
    UpdateComponentToWorld(EUpdateTransformFlags::None, Teleport);
    // Runs after UpdateComponentToWorld has finished the whole subtree, so overlap updates see
    // final transforms for the children too.
    if (!SameTransform(Before, ComponentToWorld))
        UpdateOverlapsAfterMove();
}

void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    SetRelativeTransformInternal(NewLocation, RelativeRotationQuat, RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    // The same angles mean no work at all: no recompute, no callbacks and no pass over the
    // children.
    if (NewRotation == RelativeRotation)
        return;
    const FQuat Quat = NewRotation.Quaternion();
    SetRelativeTransformInternal(RelativeLocation, Quat, RelativeScale3D, Teleport);
    RelativeRotation = NewRotation; // keep the caller's angles, as editors show them
}

void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    SetRelativeTransformInternal(RelativeLocation, NewRotation, RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                                     bool, FHitResult* OutSweepHitResult,
                                                     ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    // Reusing the stored quaternion for unchanged angles avoids a converted one that differs by
    // rounding and would count as a new rotation.
    const FQuat Quat = NewRotation == RelativeRotation ? RelativeRotationQuat : NewRotation.Quaternion();
    SetRelativeTransformInternal(NewLocation, Quat, RelativeScale3D, Teleport);
    // Set after the call, which may have replaced the angles with ones derived from the
    // quaternion.
    RelativeRotation = NewRotation;
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation,
                                                     bool, FHitResult* OutSweepHitResult,
                                                     ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    SetRelativeTransformInternal(NewLocation, NewRotation, RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale3D)
{
    SetRelativeTransformInternal(RelativeLocation, RelativeRotationQuat, NewScale3D, ETeleportType::None);
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool,
                                           FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    SetRelativeTransformInternal(NewTransform.GetTranslation(), NewTransform.GetRotation(),
                                 NewTransform.GetScale3D(), Teleport);
}

void USceneComponent::AddRelativeLocation(const FVector& DeltaLocation, bool bSweep,
                                          FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    SetRelativeLocation(RelativeLocation + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

// --- World transform ---

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    // Undoes the parent's scale, rotation and translation. For an unrotated parent at X 100 with
    // scale 2, world X 120 is stored as (120 - 100) / 2 = 10.
    const FVector Relative =
        AttachParent ? GetAttachParentTransform().InverseTransformPosition(NewLocation) : NewLocation;
    SetRelativeTransformInternal(Relative, RelativeRotationQuat, RelativeScale3D, Teleport);
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation, bool bSweep,
                                       FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    SetWorldRotation(NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    // World rotation is parent times relative, so the parent's inverse goes on the left; swapping
    // the factors gives another rotation. With a parent at yaw 90, a wanted world yaw of 120 is
    // stored as 30.
    const FQuat Relative =
        AttachParent ? GetAttachParentTransform().GetRotation().Inverse() * NewRotation : NewRotation;
    SetRelativeTransformInternal(RelativeLocation, Relative, RelativeScale3D, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                                  bool bSweep, FHitResult* OutSweepHitResult,
                                                  ETeleportType Teleport)
{
    SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool,
                                                  FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    FVector Location = NewLocation;
    FQuat Rotation = NewRotation;
    if (AttachParent)
    {
        // Fetched once so that location and rotation are converted against the same parent
        // transform.
        const FTransform Parent = GetAttachParentTransform();
        Location = Parent.InverseTransformPosition(NewLocation);
        Rotation = Parent.GetRotation().Inverse() * NewRotation;
    }
    SetRelativeTransformInternal(Location, Rotation, RelativeScale3D, Teleport);
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool, FHitResult* OutSweepHitResult,
                                        ETeleportType Teleport)
{
    ResetSweep(OutSweepHitResult);
    const FTransform Relative =
        AttachParent ? NewTransform.GetRelativeTransform(GetAttachParentTransform()) : NewTransform;
    SetRelativeTransformInternal(Relative.GetTranslation(), Relative.GetRotation(), Relative.GetScale3D(),
                                 Teleport);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
    FVector Relative = NewScale;
    if (AttachParent)
    {
        const FVector ParentScale = GetAttachParentTransform().GetScale3D();
        // Divides each axis by the parent's scale: world 6 under parent 2 stores 3. A parent axis
        // of zero can't be divided by, and every child scale gives zero there anyway, so zero is
        // stored.
        Relative = FVector(ParentScale.X != 0.0 ? NewScale.X / ParentScale.X : 0.0,
                           ParentScale.Y != 0.0 ? NewScale.Y / ParentScale.Y : 0.0,
                           ParentScale.Z != 0.0 ? NewScale.Z / ParentScale.Z : 0.0);
    }
    SetRelativeTransformInternal(RelativeLocation, RelativeRotationQuat, Relative, ETeleportType::None);
}

void USceneComponent::AddWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                     ETeleportType Teleport)
{
    SetWorldLocation(GetComponentLocation() + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

// Rebuilds the cached world transform from the relative values and the parent's transform. The
// order matters: the cache is written before UpdateBounds and the children read it, and the
// comparison comes before the old value is lost.
void USceneComponent::UpdateComponentToWorld(EUpdateTransformFlags UpdateTransformFlags,
                                             ETeleportType Teleport)
{
    FTransform NewWorld = GetRelativeTransform();
    if (AttachParent)
        NewWorld = NewWorld * GetAttachParentTransform();
    const bool bChanged = !SameTransform(NewWorld, ComponentToWorld);
    ComponentToWorld = NewWorld;
    UpdateBounds();
    OnUpdateTransform(UpdateTransformFlags, Teleport);
    // Listeners hear only of real changes, while OnUpdateTransform and the children are run on
    // every call, even when the transform is the same.
    if (bChanged)
        TransformUpdated.Broadcast(this, UpdateTransformFlags, Teleport);
    PropagateTransform(UpdateTransformFlags, Teleport);
}

void USceneComponent::PropagateTransform(EUpdateTransformFlags Flags, ETeleportType Teleport)
{
    if (AttachChildren.IsEmpty())
        return;
    // A callback may attach, detach or destroy children: walk a weak snapshot and skip those that left.
    TArray<TWeakObjectPtr<USceneComponent>> Children;
    Children.Reserve(AttachChildren.Num());
    for (USceneComponent* Child : AttachChildren)
        Children.Add(Child);
    // Skipping the physics update applies to the component that was asked to move, not to those it
    // carries along, so the flag is removed for children. PropagateFromParent tells them that the
    // move came from above.
    const EUpdateTransformFlags ChildFlags =
        EUpdateTransformFlags(int32(Flags) & ~int32(EUpdateTransformFlags::SkipPhysicsUpdate)) |
        EUpdateTransformFlags::PropagateFromParent;
    for (const TWeakObjectPtr<USceneComponent>& Weak : Children)
    {
        USceneComponent* Child = Weak.Get();
        if (Child && Child->AttachParent == this)
            Child->UpdateComponentToWorld(ChildFlags, Teleport);
    }
}

void USceneComponent::OnUpdateTransform(EUpdateTransformFlags, ETeleportType) {}

// Does no overlap work for this component; it only passes the call down. The weak snapshot serves
// the same purpose as in PropagateTransform.
void USceneComponent::UpdateOverlapsAfterMove()
{
    if (AttachChildren.IsEmpty())
        return;
    TArray<TWeakObjectPtr<USceneComponent>> Children;
    for (USceneComponent* Child : AttachChildren)
        Children.Add(Child);
    for (const TWeakObjectPtr<USceneComponent>& Weak : Children)
    {
        USceneComponent* Child = Weak.Get();
        if (Child && Child->AttachParent == this)
            Child->UpdateOverlapsAfterMove();
    }
}

// --- Bounds ---

FBoxSphereBounds USceneComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    // A point without size at the component's location, as there is no geometry here to enclose.
    return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
}

void USceneComponent::UpdateBounds()
{
    Bounds = CalcBounds(ComponentToWorld);
}

// --- Visibility ---

void USceneComponent::SetVisibilityFlags(bool USceneComponent::*Flag, bool bNewValue,
                                         bool bPropagateToChildren)
{
    const auto Set = [Flag, bNewValue](USceneComponent* Component)
    {
        if (Component->*Flag == bNewValue)
            return;
        Component->*Flag = bNewValue;
        // Counts real changes only. The lambda doesn't capture this, so the counter is shared by
        // all components, not kept per instance. If this component already matches and two
        // descendants differ, it rises by 2.
        ++VisibilityGeneration;
        Component->OnVisibilityFlagsChanged();
    };
    Set(this);
    if (!bPropagateToChildren)
        return;
    TArray<USceneComponent*> Descendants;
    GetChildrenComponents(true, Descendants);
    for (USceneComponent* Child : Descendants)
        Set(Child);
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
    SetVisibilityFlags(&USceneComponent::bVisible, bNewVisibility, bPropagateToChildren);
}

bool USceneComponent::IsVisible() const
{
    if (!bVisible)
        return false;
    if (!bHiddenInGame)
        return true;
    // Hidden in game: shown only outside game worlds.
    const UWorld* World = GetWorld();
    // With no world the component counts as outside a game and stays visible.
    return !(World && World->IsGameWorld());
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
    SetVisibilityFlags(&USceneComponent::bHiddenInGame, bNewHidden, bPropagateToChildren);
}

bool USceneComponent::IsSimulatingPhysicsAnywhere() const
{
    return false;
}

// --- Registration and destruction ---

void USceneComponent::OnRegister()
{
    UActorComponent::OnRegister();
    // Brings the cached world transform and bounds in line with the current relative values and
    // parent, after the base class has registered.
    UpdateComponentToWorld();
}

void USceneComponent::DestroyComponent(bool bPromoteChildren)
{
    // A second call, or one made while destruction is already running, does nothing.
    if (IsBeingDestroyed() || IsGarbage())
        return;
    USceneComponent* Parent = AttachParent;
    // A copy is needed because reattaching or detaching a child removes it from AttachChildren,
    // which would disturb a loop over that array. Parent is also saved ahead of the base call, so
    // the children's new parent is known whatever happens to AttachParent meanwhile.
    const TArray<USceneComponent*> Children = AttachChildren;
    UActorComponent::DestroyComponent(bPromoteChildren);
    // Children stay where they are: under this component's parent, or free.
    for (USceneComponent* Child : Children)
    {
        if (!IsValid(Child) || Child->AttachParent != this)
            continue;
        // Both branches keep the child's world transform. AttachToComponent also takes the child
        // off this component's list.
        if (Parent && IsValid(Parent))
            Child->AttachToComponent(Parent, FAttachmentTransformRules::KeepWorldTransform);
        else
            Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    }
    if (AttachParent)
        AttachParent->RemoveChild(this);
    AttachParent = nullptr;
}

void USceneComponent::BeginDestroy()
{
    UActorComponent::BeginDestroy();
    // Every object of this collection is still in memory here: unlink both directions so that survivors
    // never hold a pointer to this component.
    if (AttachParent)
        AttachParent->RemoveChild(this);
    AttachParent = nullptr;
    // Only pointers are cleared, with no transform updates or callbacks, unlike DestroyComponent.
    // The parent check leaves alone a child that has since been attached elsewhere.
    for (USceneComponent* Child : AttachChildren)
    {
        if (Child && Child->AttachParent == this)
            Child->AttachParent = nullptr;
    }
    AttachChildren.Empty();
}
