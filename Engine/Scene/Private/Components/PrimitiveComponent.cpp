/*
 * Holds a primitive's collision settings and keeps its overlap pairs in step with the world's
 * FCollisionScene. Registration enters the component in the scene, and changes of transform, shape
 * or visibility refresh that entry. UpdateOverlapsSelf queries the scene around Bounds, compares
 * the hits with OverlappingComponents, then ends and begins pairs. A pair is stored on both sides,
 * so BeginPair and EndPair edit both lists. Broadcasts run code that may move or destroy either
 * side, so components are held weakly and tested again afterwards.
 */
#include "Components/PrimitiveComponent.h"

#include "Actor.h"
#include "CollisionProfile.h"
#include "../CollisionScene.h"
#include "Collision/ShapeTests.h"
#include "World.h"

#include <algorithm>
#include <cstdio>

UPrimitiveComponent::UPrimitiveComponent()
{
    SetCollisionProfileName(FName("BlockAllDynamic"), false);
}

// Null while unregistered, yet still valid inside OnUnregister, because UnregisterComponent clears
// the registration only after that call.
FCollisionScene* UPrimitiveComponent::GetScene() const
{
    UWorld* World = GetRegisteredWorld();
    return World && IsRegistered() ? &World->GetCollisionScene() : nullptr;
}

// --- Collision settings ---

void UPrimitiveComponent::CollisionSettingsChanged(bool bUpdateOverlaps)
{
    // The scene entry needs no refresh, since it holds bounds and visibility only; the collision
    // settings are read when a pair is tested.
    if (bUpdateOverlaps && IsRegistered())
        UpdateOverlapsSelf(true);
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
    if (CollisionEnabled == NewType)
        return;
    CollisionEnabled = NewType;
    CollisionSettingsChanged(true);
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
    if (ObjectType == Channel)
        return;
    ObjectType = Channel;
    CollisionSettingsChanged(true);
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel,
                                                        ECollisionResponse NewResponse)
{
    // The name changes before the early return, so even setting the response already in force
    // turns the profile into Custom.
    CollisionProfileName = FName("Custom");
    if (Responses.GetResponse(Channel) == NewResponse)
        return;
    Responses.SetResponse(Channel, NewResponse);
    CollisionSettingsChanged(true);
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
    FCollisionResponseContainer All;
    All.SetAllChannels(NewResponse);
    // One call for all channels means one overlap update, not one per channel.
    SetCollisionResponseToChannels(All);
}

void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
    CollisionProfileName = FName("Custom");
    if (Responses == NewResponses)
        return;
    Responses = NewResponses;
    CollisionSettingsChanged(true);
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps)
{
    // Custom only marks settings made by hand, so there is no template to look up and the current
    // values stay.
    if (InCollisionProfileName == FName("Custom"))
    {
        CollisionProfileName = InCollisionProfileName;
        return;
    }
    const FCollisionProfileTemplate* Profile = QM::CollisionProfile::Find(InCollisionProfileName);
    if (!Profile)
    {
        std::fprintf(stderr, "SetCollisionProfileName: no collision profile named '%s'; settings kept.\n",
                     *InCollisionProfileName.ToString());
        return;
    }
    // The fields are written directly and followed by one update. The setters would re-test
    // overlaps on a half-applied profile, and the response setters would rename it to Custom.
    CollisionProfileName = Profile->Name;
    CollisionEnabled = Profile->CollisionEnabled;
    ObjectType = Profile->ObjectType;
    Responses = Profile->Responses;
    CollisionSettingsChanged(bUpdateOverlaps);
}

void UPrimitiveComponent::SetGenerateOverlapEvents(bool bInGenerateOverlapEvents)
{
    if (bGenerateOverlapEvents == bInGenerateOverlapEvents)
        return;
    bGenerateOverlapEvents = bInGenerateOverlapEvents;
    CollisionSettingsChanged(true);
}

// --- Shape ---

FCollisionShape UPrimitiveComponent::GetCollisionShape(float /*Inflation*/) const
{
    // A default shape for primitives that define none; UMeshComponent overrides this with the box
    // of its bounds.
    return FCollisionShape();
}

FTransform UPrimitiveComponent::GetCollisionShapeTransform() const
{
    const FTransform& World = GetComponentTransform();
    // Carries no scale, so an override of GetCollisionShape has to put the scale into the shape's
    // size.
    return FTransform(World.GetRotation(), World.GetTranslation());
}

// --- Overlap tests ---

bool UPrimitiveComponent::IsIgnoringWhenMoving(const UPrimitiveComponent* Other) const
{
    if (!Other)
        return false;
    if (MoveIgnoreComponents.Contains(TWeakObjectPtr<UPrimitiveComponent>(Other)))
        return true;
    const AActor* OtherOwner = Other->GetOwner();
    return OtherOwner && MoveIgnoreActors.Contains(TWeakObjectPtr<AActor>(OtherOwner));
}

// Decides from settings alone, before any shape is built. The result is the same whichever side is
// A, which the pair lists rely on.
bool UPrimitiveComponent::CanOverlapBySettings(const UPrimitiveComponent* A, const UPrimitiveComponent* B)
{
    if (!IsValid(A) || !IsValid(B) || A == B)
        return false;
    if (!A->bGenerateOverlapEvents || !B->bGenerateOverlapEvents)
        return false;
    if (!A->IsQueryCollisionEnabled() || !B->IsQueryCollisionEnabled())
        return false;
    const AActor* OwnerA = A->GetOwner();
    // Components of one actor do not overlap each other, but two components without an owner may.
    if (OwnerA && OwnerA == B->GetOwner())
        return false;
    // The lesser response counts: Ignore on either side wins.
    const ECollisionResponse Response = std::min(A->GetCollisionResponseToChannel(B->ObjectType),
                                                 B->GetCollisionResponseToChannel(A->ObjectType));
    // Two sides that both block still count as overlapping here; only Ignore rules a pair out.
    if (Response == ECR_Ignore)
        return false;
    return !A->IsIgnoringWhenMoving(B) && !B->IsIgnoringWhenMoving(A);
}

bool UPrimitiveComponent::ComponentsShouldOverlap(const UPrimitiveComponent* A, const UPrimitiveComponent* B)
{
    // Shapes in different worlds, or outside any, have no positions that could be compared.
    if (!CanOverlapBySettings(A, B) || !A->IsRegistered() || !B->IsRegistered() ||
        A->GetRegisteredWorld() != B->GetRegisteredWorld())
        return false;
    const FCollisionShape ShapeA = A->GetCollisionShape();
    const FCollisionShape ShapeB = B->GetCollisionShape();
    if (ShapeA.IsLine() || ShapeB.IsLine())
        return false;
    return QM::Collision::ShapesOverlap(ShapeA, A->GetCollisionShapeTransform(), ShapeB,
                                        B->GetCollisionShapeTransform());
}

// --- Overlap bookkeeping ---

FOverlapInfo* UPrimitiveComponent::FindOverlap(const UPrimitiveComponent* Other)
{
    // The pointer leads into the array, so it holds only until OverlappingComponents next changes.
    return OverlappingComponents.FindByPredicate([Other](const FOverlapInfo& Info)
                                                 { return Info.OverlapComponent.Get() == Other; });
}

void UPrimitiveComponent::BeginPair(UPrimitiveComponent* A, UPrimitiveComponent* B, bool bDoNotifies)
{
    // Both lists are filled before anyone is told, so a callback on either side sees the whole
    // pair. Callers check FindOverlap first, because Add would store a duplicate.
    A->OverlappingComponents.Add(FOverlapInfo{B, INDEX_NONE, false});
    B->OverlappingComponents.Add(FOverlapInfo{A, INDEX_NONE, false});
    if (!bDoNotifies)
        return;
    const TWeakObjectPtr<UPrimitiveComponent> WeakA(A), WeakB(B);
    // Each side is told only while the pair still exists; a callback may end it or destroy either side.
    const auto Tell = [](UPrimitiveComponent* Self, UPrimitiveComponent* Other)
    {
        FOverlapInfo* Info = Self->FindOverlap(Other);
        if (!Info || Info->bNotified)
            return;
        // Set before the broadcast, because the callback may change the array and leave Info
        // dangling. The mark also entitles this side to an end event later.
        Info->bNotified = true;
        Self->OnComponentBeginOverlap.Broadcast(Self, Other->GetOwner(), Other, 0, false, FHitResult());
    };
    Tell(A, B);
    // A's callback may have destroyed either side; if it only ended the pair, Tell finds no entry
    // and stays quiet.
    if (WeakA.IsValid() && WeakB.IsValid())
        Tell(B, A);
}

void UPrimitiveComponent::EndPair(UPrimitiveComponent* A, UPrimitiveComponent* B, bool bDoNotifies)
{
    const FOverlapInfo* InfoA = A->FindOverlap(B);
    const FOverlapInfo* InfoB = B->FindOverlap(A);
    // Read before the removals below, which invalidate InfoA and InfoB. A side hears of the end
    // only if it heard of the beginning.
    const bool bTellA = bDoNotifies && InfoA && InfoA->bNotified;
    const bool bTellB = bDoNotifies && InfoB && InfoB->bNotified;
    A->OverlappingComponents.RemoveAll(
        [B](const FOverlapInfo& Info)
        { return Info.OverlapComponent.Get() == B || !Info.OverlapComponent.IsValid(); });
    B->OverlappingComponents.RemoveAll(
        [A](const FOverlapInfo& Info)
        { return Info.OverlapComponent.Get() == A || !Info.OverlapComponent.IsValid(); });
    // A side being destroyed is still told (it is in memory until the frame's collection).
    const FWeakObjectPtr WeakA(A), WeakB(B);
    if (bTellA && WeakA.Get(true) && !A->IsGarbage())
        A->OnComponentEndOverlap.Broadcast(A, B->GetOwner(), B, 0);
    // A is checked again because its own callback has just run and this broadcast reads A's owner.
    if (bTellB && WeakB.Get(true) && WeakA.Get(true) && !B->IsGarbage())
        B->OnComponentEndOverlap.Broadcast(B, A->GetOwner(), A, 0);
}

void UPrimitiveComponent::ClearOverlaps(bool bDoNotifies)
{
    // Works on a copy, since EndPair and the callbacks change OverlappingComponents during the
    // loop.
    TArray<FWeakObjectPtr> Others;
    for (const FOverlapInfo& Info : OverlappingComponents)
        Others.Add(Info.OverlapComponent.GetWeak());
    for (const FWeakObjectPtr& Weak : Others)
    {
        UPrimitiveComponent* Other = static_cast<UPrimitiveComponent*>(Weak.Get(true));
        // An earlier callback may already have ended this pair, so it is looked up again.
        if (Other && FindOverlap(Other))
            EndPair(this, Other, bDoNotifies);
    }
    // Drops what is left, such as entries whose partner is gone and which FindOverlap cannot
    // match.
    OverlappingComponents.Empty();
}

void UPrimitiveComponent::UpdateOverlapsSelf(bool bDoNotifies)
{
    FCollisionScene* Scene = GetScene();
    // Without a place in the scene nothing can overlap, so every pair ends.
    if (!Scene || CollisionSceneIndex == INDEX_NONE)
    {
        ClearOverlaps(bDoNotifies);
        return;
    }
    TArray<UPrimitiveComponent*> Now;
    // When settings or shape rule overlaps out, Now stays empty and all present pairs become
    // candidates for ending.
    if (bGenerateOverlapEvents && IsQueryCollisionEnabled() && !GetCollisionShape().IsLine())
    {
        TArray<UPrimitiveComponent*> Candidates;
        // The query compares bounds only and can return this component too;
        // ComponentsShouldOverlap rejects that and does the exact shape test.
        Scene->Query(Bounds.GetBox(), Candidates);
        for (UPrimitiveComponent* Candidate : Candidates)
        {
            if (ComponentsShouldOverlap(this, Candidate))
                Now.Add(Candidate);
        }
    }
    // The differences are gathered before any callback runs. With old partners B and C and new
    // hits C and D, Ended holds B and Begun holds D, while C gets no event.
    TArray<TWeakObjectPtr<UPrimitiveComponent>> Ended, Begun;
    for (const FOverlapInfo& Info : OverlappingComponents)
    {
        if (!Now.Contains(Info.OverlapComponent.Get()))
            Ended.Add(Info.OverlapComponent);
    }
    for (UPrimitiveComponent* Other : Now)
    {
        if (!FindOverlap(Other))
            Begun.Add(Other);
    }
    // A partner that is gone cannot be told, so its entry is dropped without events.
    OverlappingComponents.RemoveAll([](const FOverlapInfo& Info)
                                    { return !Info.OverlapComponent.IsValid(); });

    // Callbacks may move, re-collide or destroy anything: each change is re-tested just before it is made.
    const TWeakObjectPtr<UPrimitiveComponent> Self(this);
    for (const TWeakObjectPtr<UPrimitiveComponent>& Weak : Ended)
    {
        UPrimitiveComponent* Other = Weak.Get();
        if (!Self.IsValid())
            return;
        // If a callback has meanwhile brought the two together again, the pair stays and no end is
        // sent.
        if (Other && FindOverlap(Other) && !ComponentsShouldOverlap(this, Other))
            EndPair(this, Other, bDoNotifies);
    }
    for (const TWeakObjectPtr<UPrimitiveComponent>& Weak : Begun)
    {
        UPrimitiveComponent* Other = Weak.Get();
        // Registration matters here but not above: a component that a callback unregistered has
        // already cleared its pairs and must not gain new ones.
        if (!Self.IsValid() || !IsRegistered())
            return;
        if (Other && !FindOverlap(Other) && ComponentsShouldOverlap(this, Other))
            BeginPair(this, Other, bDoNotifies);
    }
}

void UPrimitiveComponent::UpdateOverlaps(bool bDoNotifies)
{
    UpdateOverlapsSelf(bDoNotifies);
    TArray<USceneComponent*> Descendants;
    GetChildrenComponents(true, Descendants);
    // Held weakly, because the callbacks of one component may destroy those still waiting in the
    // list.
    TArray<TWeakObjectPtr<UPrimitiveComponent>> Primitives;
    for (USceneComponent* Child : Descendants)
    {
        if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Child))
            Primitives.Add(Primitive);
    }
    for (const TWeakObjectPtr<UPrimitiveComponent>& Weak : Primitives)
    {
        if (UPrimitiveComponent* Primitive = Weak.Get())
            Primitive->UpdateOverlapsSelf(bDoNotifies);
    }
}

void UPrimitiveComponent::UpdateOverlapsAfterMove()
{
    // This component's own callbacks may destroy it, in which case the base class step is skipped.
    const TWeakObjectPtr<UPrimitiveComponent> Self(this);
    if (IsRegistered())
        UpdateOverlapsSelf(true);
    if (Self.IsValid())
        USceneComponent::UpdateOverlapsAfterMove();
}

void UPrimitiveComponent::OnShapeChanged(bool bUpdateOverlaps)
{
    // The order matters: the scene entry is read from the new bounds, and the overlap query needs
    // both. An unregistered component only gets its bounds updated.
    UpdateBounds();
    if (FCollisionScene* Scene = GetScene())
        Scene->Update(this);
    if (bUpdateOverlaps && IsRegistered())
        UpdateOverlapsSelf(true);
}

void UPrimitiveComponent::GetOverlappingComponents(TArray<UPrimitiveComponent*>& OutComponents) const
{
    OutComponents.Reset();
    for (const FOverlapInfo& Info : OverlappingComponents)
    {
        // Partners that are gone are skipped but not removed, as this function is const.
        if (UPrimitiveComponent* Other = Info.OverlapComponent.Get())
            OutComponents.Add(Other);
    }
}

void UPrimitiveComponent::GetOverlappingActors(TArray<AActor*>& OutActors,
                                               TSubclassOf<AActor> ClassFilter) const
{
    OutActors.Reset();
    for (const FOverlapInfo& Info : OverlappingComponents)
    {
        const UPrimitiveComponent* Other = Info.OverlapComponent.Get();
        AActor* OtherOwner = Other ? Other->GetOwner() : nullptr;
        // A null ClassFilter lets every actor through.
        if (!IsValid(OtherOwner) || (ClassFilter.Get() && !OtherOwner->IsA(ClassFilter.Get())))
            continue;
        // An actor that overlaps with several of its components is listed once.
        OutActors.AddUnique(OtherOwner);
    }
}

bool UPrimitiveComponent::IsOverlappingActor(const AActor* Other) const
{
    if (!Other)
        return false;
    return OverlappingComponents.ContainsByPredicate(
        [Other](const FOverlapInfo& Info)
        {
            const UPrimitiveComponent* Component = Info.OverlapComponent.Get();
            return Component && Component->GetOwner() == Other;
        });
}

bool UPrimitiveComponent::IsOverlappingComponent(const UPrimitiveComponent* Other) const
{
    return Other && OverlappingComponents.ContainsByPredicate(
                        [Other](const FOverlapInfo& Info) { return Info.OverlapComponent.Get() == Other; });
}

// --- Ignore lists ---

void UPrimitiveComponent::IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore)
{
    // Changing the list does not re-test overlaps; a pair that is now ignored ends at the next
    // overlap update.
    if (!Actor)
        return;
    const TWeakObjectPtr<AActor> Weak(Actor);
    if (bShouldIgnore)
    {
        if (!MoveIgnoreActors.Contains(Weak))
            MoveIgnoreActors.Add(Weak);
    }
    else
        MoveIgnoreActors.Remove(Weak);
}

void UPrimitiveComponent::IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore)
{
    if (!Component)
        return;
    const TWeakObjectPtr<UPrimitiveComponent> Weak(Component);
    if (bShouldIgnore)
    {
        // Checked first, so that repeated calls do not make the list grow.
        if (!MoveIgnoreComponents.Contains(Weak))
            MoveIgnoreComponents.Add(Weak);
    }
    else
        MoveIgnoreComponents.Remove(Weak);
}

TArray<AActor*> UPrimitiveComponent::GetMoveIgnoreActors() const
{
    TArray<AActor*> Out;
    for (const TWeakObjectPtr<AActor>& Weak : MoveIgnoreActors)
    {
        // Actors destroyed since they were added are left out, though their entries stay in the
        // list.
        if (AActor* Actor = Weak.Get())
            Out.Add(Actor);
    }
    return Out;
}

TArray<UPrimitiveComponent*> UPrimitiveComponent::GetMoveIgnoreComponents() const
{
    TArray<UPrimitiveComponent*> Out;
    for (const TWeakObjectPtr<UPrimitiveComponent>& Weak : MoveIgnoreComponents)
    {
        if (UPrimitiveComponent* Component = Weak.Get())
            Out.Add(Component);
    }
    return Out;
}

void UPrimitiveComponent::ClearMoveIgnoreActors()
{
    MoveIgnoreActors.Empty();
}

void UPrimitiveComponent::ClearMoveIgnoreComponents()
{
    MoveIgnoreComponents.Empty();
}

// --- Rendering ---

void UPrimitiveComponent::SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
{
    LightingChannels.bChannel0 = bChannel0;
    LightingChannels.bChannel1 = bChannel1;
    LightingChannels.bChannel2 = bChannel2;
}

bool UPrimitiveComponent::WasRecentlyRendered(float Tolerance) const
{
    const UWorld* World = GetWorld();
    // Tolerance is in seconds: last rendered at 9.9 with the world at 10.0 counts as recent for
    // 0.2 but not for 0.05.
    return World && World->GetTimeSeconds() - double(LastRenderTime) <= double(Tolerance);
}

UMaterialInterface* UPrimitiveComponent::GetMaterial(int32 /*ElementIndex*/) const
{
    return nullptr;
}

void UPrimitiveComponent::SetMaterial(int32 /*ElementIndex*/, UMaterialInterface* /*Material*/) {}

// --- Simulated body ---

void UPrimitiveComponent::SetPhysicsLinearVelocity(const FVector& NewVel, bool bAddToCurrent,
                                                   FName /*BoneName*/)
{
    // There is one velocity for the whole component, so the bone name plays no part.
    LinearVelocity = bAddToCurrent ? LinearVelocity + NewVel : NewVel;
}

void UPrimitiveComponent::SetSimulatePhysics(bool bSimulate)
{
    if (bSimulatePhysics == bSimulate)
        return;
    bSimulatePhysics = bSimulate;
    // While unregistered only the flag changes, and OnRegister adds the body to the list later.
    if (FCollisionScene* Scene = GetScene())
    {
        const FWeakObjectPtr Weak(this);
        if (bSimulate)
            Scene->SimulatingBodies.AddUnique(Weak);
        else
            Scene->SimulatingBodies.Remove(Weak);
    }
}

// --- Registration ---

void UPrimitiveComponent::OnRegister()
{
    USceneComponent::OnRegister();
    FCollisionScene* Scene = GetScene();
    if (!Scene)
        return;
    // Must precede the overlap update, which does nothing but clear pairs while
    // CollisionSceneIndex is INDEX_NONE.
    Scene->Add(this);
    if (bSimulatePhysics)
        Scene->SimulatingBodies.AddUnique(FWeakObjectPtr(this));
    UpdateOverlapsSelf(true);
}

void UPrimitiveComponent::OnUnregister()
{
    // Destruction tells both sides; a collection (the object is garbage already) ends overlaps quietly.
    ClearOverlaps(!IsGarbage());
    if (FCollisionScene* Scene = GetScene())
    {
        Scene->Remove(this);
        // bSimulatePhysics itself is kept, so registering again puts the body back in the list.
        Scene->SimulatingBodies.Remove(FWeakObjectPtr(this));
    }
    USceneComponent::OnUnregister();
}

void UPrimitiveComponent::OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags,
                                            ETeleportType Teleport)
{
    USceneComponent::OnUpdateTransform(UpdateTransformFlags, Teleport);
    // A transform set before the component is in the scene has no entry to refresh. Overlaps are
    // left alone here; UpdateOverlapsAfterMove handles them.
    if (CollisionSceneIndex == INDEX_NONE)
        return;
    if (FCollisionScene* Scene = GetScene())
        Scene->Update(this);
}

void UPrimitiveComponent::OnVisibilityFlagsChanged()
{
    USceneComponent::OnVisibilityFlagsChanged();
    if (CollisionSceneIndex == INDEX_NONE)
        return;
    // The scene keeps its own copy of these flags for plane queries, which would otherwise go on
    // using the old ones.
    if (FCollisionScene* Scene = GetScene())
        Scene->UpdateVisibility(this);
}

void UPrimitiveComponent::BeginDestroy()
{
    // The base goes first because it may still unregister the component, and OnUnregister needs
    // the list to end pairs on both sides.
    USceneComponent::BeginDestroy();
    OverlappingComponents.Empty();
}
