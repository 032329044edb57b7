/*
 * Implements an actor as an ordered list of owned components plus one optional root component,
 * which supplies its transform. Components enter through default subobjects or
 * AddComponentByClass, are registered, and then begin and end play along with the actor, guarded
 * by BeginPlayState. World, net mode and remote calls are reached through the level that contains
 * the actor, so they fall back to neutral answers when there is none. Loops that may run component
 * or game code work on a copy of the list or an index, because such code can add or remove
 * components or destroy the actor.
 */
#include "Actor.h"

#include "Components/ChildActorComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Level.h"
#include "NetDriverHook.h"
#include "World.h"

AActor::AActor()
{
    // The tick function calls back through Target, so it is set at construction, before BeginPlay
    // can register the function.
    PrimaryActorTick.Target = this;
}

UActorComponent* AActor::CreateDefaultSubobjectOfClass(UClass* Class, FName Name)
{
    // A null or non-component class stops here, whereas AddComponentByClass answers a bad class
    // with null.
    checkf(Class && Class->IsChildOf(UActorComponent::StaticClass()),
           "CreateDefaultSubobject needs a component class.");
    UActorComponent* Component = NewObject<UActorComponent>(this, Class, Name, RF_DefaultSubObject);
    // Listing is repeatable: AddOwnedComponent ignores a component that is already in the list.
    AddOwnedComponent(Component);
    return Component;
}

// Flags every component listed by now as a default subobject, including any that did not come
// through CreateDefaultSubobjectOfClass.
void AActor::PostInitProperties()
{
    Super::PostInitProperties();
    for (UActorComponent* Component : OwnedComponents)
    {
        if (Component)
            Component->SetFlags(RF_DefaultSubObject);
    }
}

// Refuses a component owned by another actor and keeps the current root. Null is accepted and
// leaves the actor without a root, after which the transform getters return their defaults.
bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
    if (NewRootComponent && NewRootComponent->GetOwner() != this)
        return false;
    RootComponent = NewRootComponent;
    return true;
}

// Appends, so list order is the order of adding. Null and already listed components are ignored,
// which keeps each component's OwnedIndex unambiguous.
void AActor::AddOwnedComponent(UActorComponent* Component)
{
    if (!Component || FindOwnedComponentIndex(Component) != INDEX_NONE)
        return;
    // Num() is read before the Add, so it is the slot the component is about to take: with three
    // components listed, the new one gets 3. A component whose OwnerPrivate is another actor keeps
    // its index untouched.
    if (Component->OwnerPrivate == this)
        Component->OwnedIndex = OwnedComponents.Num();
    OwnedComponents.Add(Component);
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
    const int32 Index = FindOwnedComponentIndex(Component);
    if (Index == INDEX_NONE)
        return;
    // RemoveAt keeps the order of the rest, so their stored indices must be shifted too. Removing
    // slot 1 of four moves the components at 2 and 3 to 1 and 2, and the loop below rewrites just
    // those.
    OwnedComponents.RemoveAt(Index);
    if (Component->OwnerPrivate == this)
        Component->OwnedIndex = INDEX_NONE;
    // The components after it moved up one place.
    for (int32 Later = Index; Later < OwnedComponents.Num(); ++Later)
    {
        UActorComponent* Moved = OwnedComponents[Later];
        if (Moved && Moved->OwnerPrivate == this)
            Moved->OwnedIndex = Later;
    }
}

// Replaces the contents of OutComponents instead of appending to them.
void AActor::GetComponents(TArray<UActorComponent*>& OutComponents, bool bIncludeFromChildActors) const
{
    OutComponents.Reset();
    ForEachComponent(bIncludeFromChildActors,
                     [&OutComponents](UActorComponent* Component) { OutComponents.Add(Component); });
}

// Gives null both for a component that is not a child actor component and for one that currently
// has no child actor.
AActor* AActor::ChildActorOf(UActorComponent* Component)
{
    UChildActorComponent* ChildComponent = Cast<UChildActorComponent>(Component);
    return ChildComponent ? ChildComponent->GetChildActor() : nullptr;
}

// Returns the first match in list order, subclasses included. Components marked for destruction
// are skipped, and a null class finds nothing.
UActorComponent* AActor::FindComponentByClass(const UClass* Class) const
{
    if (!Class)
        return nullptr;
    for (UActorComponent* Component : OwnedComponents)
    {
        if (IsValid(Component) && Component->IsA(Class))
            return Component;
    }
    return nullptr;
}

// With bDeferredFinish the component is listed but not yet attached, placed or registered, so the
// caller can set it up first and must then call FinishAddComponent itself. A null or abstract
// class returns null.
UActorComponent* AActor::AddComponentByClass(TSubclassOf<UActorComponent> Class, bool bManualAttachment,
                                             const FTransform& RelativeTransform, bool bDeferredFinish)
{
    if (!Class.Get() || Class->HasAnyClassFlags(CLASS_Abstract))
        return nullptr;
    UActorComponent* Component = NewObject<UActorComponent>(this, Class.Get());
    AddOwnedComponent(Component);
    if (!bDeferredFinish)
        FinishAddComponent(Component, bManualAttachment, RelativeTransform);
    return Component;
}

void AActor::FinishAddComponent(UActorComponent* Component, bool bManualAttachment,
                                const FTransform& RelativeTransform)
{
    if (!IsValid(Component))
        return;
    // Attachment and transform concern scene components alone; other components go straight to
    // registration.
    if (USceneComponent* Scene = Cast<USceneComponent>(Component))
    {
        if (!bManualAttachment)
        {
            // On an actor without a root the first scene component becomes the root. Later ones
            // attach to it, and the root itself is excluded so that it is never attached to
            // itself.
            if (!RootComponent)
                SetRootComponent(Scene);
            else if (Scene != RootComponent.Get())
                Scene->SetupAttachment(RootComponent);
        }
        // Set before registration, so the component registers at its final place and not at a
        // default one.
        Scene->SetRelativeTransform(RelativeTransform);
    }
    // In a hidden level, or outside a world, the component stays unregistered;
    // RegisterAllComponents picks it up when it is called later.
    if (GetWorld() && GetLevel() && GetLevel()->bIsVisible)
        Component->RegisterComponent();
}

void AActor::RegisterAllComponents()
{
    // Parents register before their children so that children read a settled world transform.
    const TArray<UActorComponent*> Components = OwnedComponents;
    if (USceneComponent* Root = RootComponent.Get())
        Root->RegisterComponent();
    // Walks a copy, since registering can run code that changes OwnedComponents.
    for (UActorComponent* Component : Components)
    {
        // Checked anew for each component: an earlier registration may have registered this one
        // already, as with the root above, or have started the actor's destruction.
        if (IsValid(Component) && !Component->IsRegistered() && !bActorIsBeingDestroyed)
            Component->RegisterComponent();
    }
}

void AActor::UnregisterAllComponents()
{
    const TArray<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        // Tests for null only, not IsValid, so components already marked for destruction are
        // unregistered as well.
        if (Component)
            Component->UnregisterComponent();
    }
}

// --- Life cycle ---

void AActor::FinishSpawning(const FTransform& Transform)
{
    // Runs first because construction may add components or destroy the actor; the conditions for
    // beginning play are read afterwards.
    OnConstruction(Transform);
    UWorld* World = GetWorld();
    ULevel* Level = GetLevel();
    // If the world has not begun play or the level is hidden, the actor is left in
    // HasNotBegunPlay, so DispatchBeginPlay can still be called later.
    if (World && World->HasBegunPlay() && Level && Level->bIsVisible && !bActorIsBeingDestroyed)
        DispatchBeginPlay();
}

// Takes the actor from HasNotBegunPlay through BeginningPlay to HasBegunPlay. Calls in any other
// state, during destruction or without a world do nothing, so repeated calls are harmless.
void AActor::DispatchBeginPlay()
{
    UWorld* World = GetWorld();
    if (BeginPlayState != EBeginPlayState::HasNotBegunPlay || bActorIsBeingDestroyed || !World)
        return;
    // Set before any component or game code runs, so a nested DispatchBeginPlay returns at the
    // check above.
    BeginPlayState = EBeginPlayState::BeginningPlay;
    const TArray<UActorComponent*> Components = OwnedComponents;
    // Initializes all registered components that ask for it before BeginPlay starts the first one,
    // so a component beginning play can rely on its siblings being initialized.
    for (UActorComponent* Component : Components)
    {
        if (IsValid(Component) && Component->IsRegistered() && Component->bWantsInitializeComponent &&
            !Component->HasBeenInitialized())
            Component->InitializeComponent();
    }
    BeginPlay();
    // Ending play from inside BeginPlay sets the state back to HasNotBegunPlay through
    // RouteEndPlay; the test keeps that result from being overwritten.
    if (BeginPlayState == EBeginPlayState::BeginningPlay)
        BeginPlayState = EBeginPlayState::HasBegunPlay;
}

void AActor::BeginPlay()
{
    PrimaryActorTick.RegisterTickFunction(GetWorld());
    // Components added while this runs begin play as they register; the index loop sees them too.
    for (int32 Index = 0; Index < OwnedComponents.Num(); ++Index)
    {
        UActorComponent* Component = OwnedComponents[Index];
        if (bActorIsBeingDestroyed)
            break;
        // HasBegunPlay skips components that already began, for instance while registering during
        // this loop.
        if (IsValid(Component) && Component->IsRegistered() && !Component->HasBegunPlay())
        {
            // Covers components added after the initializing pass in DispatchBeginPlay, so
            // initialization still precedes their BeginPlay.
            if (Component->bWantsInitializeComponent && !Component->HasBeenInitialized())
                Component->InitializeComponent();
            Component->BeginPlay();
        }
    }
    TParamBlock<void()> Params{};
    // The content event comes after the component loop, so it finds the registered components
    // already in play.
    ProcessEvent(FindFunction(FName("ReceiveBeginPlay")), &Params);
}

// Pairs one EndPlay with each begun play; an actor that never began gets none. The state is reset
// only after EndPlay returns, so the actor still counts as begun while it runs, and it may begin
// play again afterwards.
void AActor::RouteEndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (BeginPlayState == EBeginPlayState::HasNotBegunPlay)
        return;
    EndPlay(EndPlayReason);
    BeginPlayState = EBeginPlayState::HasNotBegunPlay;
}

void AActor::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    TParamBlock<void(EEndPlayReason::Type)> Params{EndPlayReason, {}};
    // The content event goes first, while the tick function is still registered and the components
    // have not yet been told to end play.
    ProcessEvent(FindFunction(FName("ReceiveEndPlay")), &Params);
    PrimaryActorTick.UnRegisterTickFunction();
    const TArray<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        // Only components that began play are ended. Null is the sole other test, so one already
        // marked for destruction still gets its EndPlay.
        if (Component && Component->HasBegunPlay())
            Component->EndPlay(EndPlayReason);
    }
}

void AActor::Tick(float DeltaSeconds)
{
    // Only content classes can implement the event; native actors skip the lookup on every tick.
    if (!GetClass()->HasAnyClassFlags(CLASS_Content))
        return;
    // Static, so the name is built once and not on every tick of every actor.
    static const FName ReceiveTickName("ReceiveTick");
    TParamBlock<void(float)> Params{DeltaSeconds, {}};
    ProcessEvent(FindFunction(ReceiveTickName), &Params);
}

void AActor::TickActor(float DeltaSeconds, ELevelTick /*TickType*/, FActorTickFunction& /*ThisTickFunction*/)
{
    // An actor can be destroyed while its tick function is still due to fire; its Tick is then
    // skipped.
    if (!bActorIsBeingDestroyed)
        Tick(DeltaSeconds);
}

// The world does the work; without a world nothing is destroyed and the result is false.
bool AActor::Destroy()
{
    UWorld* World = GetWorld();
    return World && World->DestroyActor(this);
}

void AActor::BeginDestroy()
{
    // The tick function is a member of this actor, so a registration that outlived the actor would
    // refer to freed memory.
    PrimaryActorTick.UnRegisterTickFunction();
    // Collected without DestroyActor (marked directly): a level that stays must not list it.
    ULevel* Level = GetLevel();
    // A level that is itself garbage is left alone, as its actor list is going away with it.
    if (Level && !Level->IsGarbage())
        Level->Actors.Remove(this);
}

void AActor::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    // Reports the components to the garbage collector, so those in the list stay alive as long as
    // the actor does.
    Collector.AddReferencedObjects(OwnedComponents);
}

// --- Ticking ---

void AActor::SetActorTickEnabled(bool bEnabled)
{
    // bCanEverTick is the master switch: without it the request is ignored in both directions.
    if (PrimaryActorTick.bCanEverTick)
        PrimaryActorTick.SetTickFunctionEnable(bEnabled);
}

bool AActor::IsActorTickEnabled() const
{
    return PrimaryActorTick.bCanEverTick && PrimaryActorTick.IsTickFunctionEnabled();
}

void AActor::SetActorTickInterval(float TickInterval)
{
    PrimaryActorTick.TickInterval = TickInterval;
}

// Makes this actor tick after PrerequisiteActor. Both must be able to tick, and the actor itself
// is refused because its tick would wait on itself.
void AActor::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
    if (PrerequisiteActor && PrerequisiteActor != this && PrimaryActorTick.bCanEverTick &&
        PrerequisiteActor->PrimaryActorTick.bCanEverTick)
        PrimaryActorTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
}

// Does not test bCanEverTick, so a prerequisite can still be removed if either flag was turned off
// after it was added.
void AActor::RemoveTickPrerequisiteActor(AActor* PrerequisiteActor)
{
    if (PrerequisiteActor)
        PrimaryActorTick.RemovePrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
}

void AActor::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    if (PrerequisiteComponent && PrimaryActorTick.bCanEverTick &&
        PrerequisiteComponent->PrimaryComponentTick.bCanEverTick)
        PrimaryActorTick.AddPrerequisite(PrerequisiteComponent, PrerequisiteComponent->PrimaryComponentTick);
}

void AActor::RemoveTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    if (PrerequisiteComponent)
        PrimaryActorTick.RemovePrerequisite(PrerequisiteComponent,
                                            PrerequisiteComponent->PrimaryComponentTick);
}

// --- Network ---

void AActor::SetAutonomousProxy(bool bInAutonomousProxy)
{
    // Changes the role only on the authority of a replicating actor; elsewhere the call has no
    // effect. SetReplicates must therefore come first.
    if (bReplicates && HasAuthority())
        RemoteRole = bInAutonomousProxy ? ROLE_AutonomousProxy : ROLE_SimulatedProxy;
}

ENetMode AActor::GetNetMode() const
{
    UWorld* World = GetWorld();
    return World ? World->GetNetMode() : NM_Standalone;
}

void AActor::SetReplicates(bool bInReplicates)
{
    bReplicates = bInReplicates;
    // Turning replication on lifts ROLE_None to ROLE_SimulatedProxy but keeps a role already
    // chosen, such as ROLE_AutonomousProxy. Turning it off always gives ROLE_None, so an
    // autonomous role has to be set again afterwards. Without authority only bReplicates changes.
    if (HasAuthority())
        RemoteRole = bInReplicates ? (RemoteRole == ROLE_None ? ROLE_SimulatedProxy : RemoteRole) : ROLE_None;
}

void AActor::SetOwner(AActor* NewOwner)
{
    checkf(NewOwner != this, "An actor cannot own itself.");
    // Null clears the owner.
    Owner = NewOwner;
}

// The net driver decides where Function runs. With no world or no driver there is nobody to send
// to, so the call is local.
int32 AActor::GetFunctionCallspace(UFunction* Function)
{
    const UWorld* World = GetWorld();
    INetDriverHook* Driver = World ? World->NetDriver : nullptr;
    return Driver ? Driver->GetFunctionCallspace(this, this, Function) : int32(FunctionCallspace::Local);
}

// False means that nothing was sent, which includes having no world or no driver.
bool AActor::CallRemoteFunction(UFunction* Function, void* Params)
{
    const UWorld* World = GetWorld();
    INetDriverHook* Driver = World ? World->NetDriver : nullptr;
    return Driver && Driver->CallRemoteFunction(this, this, Function, Params);
}

// --- Transform ---

FVector AActor::GetActorLocation() const
{
    // The actor stores no transform of its own. This and the getters below read the root, and
    // without one they answer as an actor at the origin, unrotated and at unit scale.
    return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}
FRotator AActor::GetActorRotation() const
{
    return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}
FQuat AActor::GetActorQuat() const
{
    return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}
FTransform AActor::GetActorTransform() const
{
    return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}
FVector AActor::GetActorScale3D() const
{
    return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector;
}
FVector AActor::GetActorForwardVector() const
{
    return RootComponent ? RootComponent->GetForwardVector() : FVector(1.0, 0.0, 0.0);
}
FVector AActor::GetActorRightVector() const
{
    return RootComponent ? RootComponent->GetRightVector() : FVector(0.0, 1.0, 0.0);
}
FVector AActor::GetActorUpVector() const
{
    return RootComponent ? RootComponent->GetUpVector() : FVector(0.0, 0.0, 1.0);
}

// The result says only that there was a root to move. A sweep may stop short of NewLocation and
// still return true; OutSweepHitResult tells about the hit.
bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                              ETeleportType Teleport)
{
    if (!RootComponent)
        return false;
    RootComponent->SetWorldLocation(NewLocation, bSweep, OutSweepHitResult, Teleport);
    return true;
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport)
{
    if (!RootComponent)
        return false;
    // Rotation alone is applied without a sweep, so there is no hit to report.
    RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
    return true;
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
    if (!RootComponent)
        return false;
    RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
    return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                         FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    if (!RootComponent)
        return false;
    RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
    return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep,
                                         FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    if (!RootComponent)
        return false;
    RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
    return true;
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                               ETeleportType Teleport)
{
    if (!RootComponent)
        return false;
    RootComponent->SetWorldTransform(NewTransform, bSweep, OutSweepHitResult, Teleport);
    return true;
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
    if (RootComponent)
        RootComponent->SetWorldScale3D(NewScale3D);
}

// Merges the world bounds of the registered primitives into one box. Primitives spanning 0..10 and
// 20..40 on X give an origin of 20 and an extent of 20 there.
void AActor::GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent,
                            bool bIncludeFromChildActors) const
{
    FBox Box;
    ForEachComponent(bIncludeFromChildActors,
                     [&](UActorComponent* Component)
                     {
                         const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
                         if (!Primitive || !Primitive->IsRegistered())
                             return;
                         if (bOnlyCollidingComponents && !Primitive->IsCollisionEnabled())
                             return;
                         Box += Primitive->Bounds.GetBox();
                     });
    // When no component passed the filters the box is still invalid, and the caller gets zeros,
    // not leftover values.
    if (Box.IsValid)
    {
        Box.GetCenterAndExtents(OutOrigin, OutBoxExtent);
        return;
    }
    OutOrigin = FVector::ZeroVector;
    OutBoxExtent = FVector::ZeroVector;
}

void AActor::GetSimpleCollisionCylinder(float& CollisionRadius, float& CollisionHalfHeight) const
{
    // Each primitive's bounding cylinder (its bounds box's footprint circle and height), widened to
    // stand on the actor's location.
    const FVector Centre = GetActorLocation();
    double Radius = 0.0;
    double HalfHeight = 0.0;
    const auto Include = [&](const UPrimitiveComponent* Primitive)
    {
        const FVector Extent = Primitive->Bounds.BoxExtent;
        const FVector Offset = Primitive->Bounds.Origin - Centre;
        // The farthest point of a footprint circle is its centre's distance plus its radius. With
        // Offset (3, 4, 10) and Extent (6, 8, 20) the radius is 5 + 10 = 15 and the half height 10
        // + 20 = 30.
        Radius = FMath::Max(Radius, FVector(Offset.X, Offset.Y, 0.0).Size() +
                                        FVector(Extent.X, Extent.Y, 0.0).Size());
        HalfHeight = FMath::Max(HalfHeight, FMath::Abs(Offset.Z) + Extent.Z);
    };
    const UPrimitiveComponent* Root = Cast<UPrimitiveComponent>(RootComponent.Get());
    // A colliding root stands for the whole actor, so larger attached components do not widen the
    // cylinder. Only without such a root are all colliding primitives included, and with none of
    // those both results are zero.
    if (Root && Root->IsRegistered() && Root->IsCollisionEnabled())
    {
        Include(Root);
    }
    else
    {
        for (const UActorComponent* Component : OwnedComponents)
        {
            const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
            if (Primitive && Primitive->IsRegistered() && Primitive->IsCollisionEnabled())
                Include(Primitive);
        }
    }
    CollisionRadius = float(Radius);
    CollisionHalfHeight = float(HalfHeight);
}

float AActor::GetSimpleCollisionRadius() const
{
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    GetSimpleCollisionCylinder(Radius, HalfHeight);
    return Radius;
}

// Reads the root's physics velocity; an actor whose root is missing or not a primitive reports
// zero.
FVector AActor::GetVelocity() const
{
    const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(RootComponent.Get());
    return Primitive ? Primitive->GetPhysicsLinearVelocity() : FVector::ZeroVector;
}

// --- Overlaps ---

void AActor::GetOverlappingActors(TArray<AActor*>& OutOverlappingActors,
                                  TSubclassOf<AActor> ClassFilter) const
{
    OutOverlappingActors.Reset();
    TArray<AActor*> ComponentActors;
    for (UActorComponent* Component : OwnedComponents)
    {
        const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
        if (!IsValid(Primitive))
            continue;
        Primitive->GetOverlappingActors(ComponentActors, ClassFilter);
        for (AActor* Other : ComponentActors)
        {
            // Components of the same actor may overlap each other, so the actor itself is left
            // out. Several components can touch one other actor, hence AddUnique.
            if (Other != this)
                OutOverlappingActors.AddUnique(Other);
        }
    }
}

void AActor::UpdateOverlaps(bool bDoNotifies)
{
    const TArray<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
        // Overlap notifications can run game code, so both validity and destruction are tested
        // before each component, and the loop uses a copy of the list.
        if (IsValid(Primitive) && !bActorIsBeingDestroyed)
            Primitive->UpdateOverlaps(bDoNotifies);
    }
}

bool AActor::IsOverlappingActor(const AActor* Other) const
{
    for (UActorComponent* Component : OwnedComponents)
    {
        const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
        if (IsValid(Primitive) && Primitive->IsOverlappingActor(Other))
            return true;
    }
    return false;
}

// --- Attachment ---

bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules,
                           FName SocketName)
{
    // Actors attach root to root, so both need one; otherwise nothing changes and the result is
    // false.
    if (!ParentActor || !RootComponent || !ParentActor->GetRootComponent())
        return false;
    return RootComponent->AttachToComponent(ParentActor->GetRootComponent(), AttachmentRules, SocketName);
}

bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                               FName SocketName)
{
    return RootComponent && Parent && RootComponent->AttachToComponent(Parent, AttachmentRules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
    if (RootComponent)
        RootComponent->DetachFromComponent(DetachmentRules);
}

// Gives the owner of the component the root is attached to, which need not be that actor's root.
// Null when unattached.
AActor* AActor::GetAttachParentActor() const
{
    const USceneComponent* Parent = RootComponent ? RootComponent->GetAttachParent() : nullptr;
    return Parent ? Parent->GetOwner() : nullptr;
}

void AActor::GetAttachedActors(TArray<AActor*>& OutActors) const
{
    OutActors.Reset();
    for (UActorComponent* Component : OwnedComponents)
    {
        const USceneComponent* Scene = Cast<USceneComponent>(Component);
        if (!Scene)
            continue;
        for (USceneComponent* Child : Scene->GetAttachChildren())
        {
            AActor* ChildOwner = Child ? Child->GetOwner() : nullptr;
            // Counts a child only when it is its owner's root, since that is what attaches a whole
            // actor. This actor's own components are skipped, and actors attached further down, to
            // those children, are not listed.
            if (ChildOwner && ChildOwner != this && ChildOwner->GetRootComponent() == Child)
                OutActors.AddUnique(ChildOwner);
        }
    }
}

// --- Rendering and world ---

bool AActor::WasRecentlyRendered(float Tolerance) const
{
    // One recently drawn primitive is enough; an actor without primitives always answers false.
    for (UActorComponent* Component : OwnedComponents)
    {
        const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
        if (IsValid(Primitive) && Primitive->WasRecentlyRendered(Tolerance))
            return true;
    }
    return false;
}

// Derived from the level on each call, so an actor outside any level has no world.
UWorld* AActor::GetWorld() const
{
    ULevel* Level = GetLevel();
    return Level ? Level->OwningWorld : nullptr;
}

ULevel* AActor::FindLevel() const
{
    // Searches the chain of outers and stores the result. bLevelCached is set even when no level
    // was found, which tells a known null apart from a search not yet made.
    CachedLevel = GetTypedOuter<ULevel>();
    bLevelCached = true;
    return CachedLevel;
}
