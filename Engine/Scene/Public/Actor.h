#pragma once
// AActor: a thing placed in a level: a tree of scene components under its root, other components, a
// tick, a network role and a life of spawn, begin play, end play and destroy.
//   class AMyActor : public AActor { DECLARE_CLASS(AMyActor, AActor) ... };
//   AMyActor() { Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box")); SetRootComponent(Box); }

#include "CoreUObject.h"
#include "Components/ActorComponent.h"
#include "EngineTypes.h"
#include "HitResult.h"
#include "TickFunction.h"

class USceneComponent;
class UPrimitiveComponent;
class UChildActorComponent;
class ULevel;
class UWorld;

class AActor : public UObject
{
    DECLARE_CLASS(AActor, UObject)
public:
    AActor();

    // --- Components ---
    /** Makes a component of class T inside this actor during construction; owned from the start. */
    template <typename T>
    T* CreateDefaultSubobject(FName Name)
    {
        return static_cast<T*>(CreateDefaultSubobjectOfClass(T::StaticClass(), Name));
    }
    UActorComponent* CreateDefaultSubobjectOfClass(UClass* Class, FName Name);
    /** Marks the components the class made while constructing the actor (its native constructor's and its
     *  content defaults') as default subobjects: every instance of the class has them under those names. */
    void PostInitProperties() override;

    USceneComponent* GetRootComponent() const { return RootComponent; }
    /** Makes Component (owned by this actor) the root; false for a component of another actor. */
    bool SetRootComponent(USceneComponent* NewRootComponent);
    /** Adds to the owned components (components outered to the actor add themselves); no duplicates. */
    void AddOwnedComponent(UActorComponent* Component);
    /** Removes from the owned components only; the component stays registered. */
    void RemoveOwnedComponent(UActorComponent* Component);
    /** Owned components in creation order; with child actors, their components follow (recursively). */
    void GetComponents(TArray<UActorComponent*>& OutComponents, bool bIncludeFromChildActors = false) const;
    /** The components of class T, in the same order; OutComponents keeps its capacity, so an array
     *  kept by the caller stops allocating once it is large enough. */
    template <typename T>
    void GetComponents(TArray<T*>& OutComponents, bool bIncludeFromChildActors = false) const
    {
        OutComponents.Reset();
        ForEachComponent(bIncludeFromChildActors,
                         [&OutComponents](UActorComponent* Component)
                         {
                             if (T* Typed = Cast<T>(Component))
                                 OutComponents.Add(Typed);
                         });
    }
    /** Calls Visit(UActorComponent*) for each component GetComponents returns, in its order, without
     *  copying them anywhere. Visit must not add or remove this actor's (or its child actors')
     *  components. */
    template <typename Fn>
    void ForEachComponent(bool bIncludeFromChildActors, Fn&& Visit) const
    {
        for (UActorComponent* Component : OwnedComponents)
        {
            if (IsValid(Component))
                Visit(Component);
        }
        if (!bIncludeFromChildActors)
            return;
        for (UActorComponent* Component : OwnedComponents)
        {
            const AActor* Child = IsValid(Component) ? ChildActorOf(Component) : nullptr;
            if (Child)
                Child->ForEachComponent(true, Visit);
        }
    }
    const TArray<UActorComponent*>& GetOwnedComponents() const { return OwnedComponents; }
    /** Component's place in GetOwnedComponents(); INDEX_NONE when this actor does not list it. A
     *  component of this actor knows its place; another actor's is searched for. */
    int32 FindOwnedComponentIndex(const UActorComponent* Component) const
    {
        if (Component && Component->OwnerPrivate == this)
            return Component->OwnedIndex;
        return Component ? OwnedComponents.Find(const_cast<UActorComponent*>(Component)) : INDEX_NONE;
    }
    /** The first owned component of Class in creation order, or null (also for a null class). */
    UActorComponent* FindComponentByClass(const UClass* Class) const;
    template <typename T>
    T* FindComponentByClass() const
    {
        return static_cast<T*>(FindComponentByClass(T::StaticClass()));
    }
    UActorComponent* GetComponentByClass(TSubclassOf<UActorComponent> Class) const
    {
        return FindComponentByClass(Class.Get());
    }
    /** Creates a component of Class, attaches it to the root unless bManualAttachment (it becomes the root
     *  when there is none), and unless bDeferredFinish registers it, which begins its play when the actor
     *  plays. Null for a null class. */
    UActorComponent* AddComponentByClass(TSubclassOf<UActorComponent> Class, bool bManualAttachment,
                                         const FTransform& RelativeTransform, bool bDeferredFinish);
    /** Completes a deferred AddComponentByClass. */
    void FinishAddComponent(UActorComponent* Component, bool bManualAttachment,
                            const FTransform& RelativeTransform);
    /** Registers every owned component that is not registered yet (spawn does this). */
    void RegisterAllComponents();
    void UnregisterAllComponents();

    // --- Tags ---
    TArray<FName> Tags;
    bool ActorHasTag(FName Tag) const { return !Tag.IsNone() && Tags.Contains(Tag); }

    // --- Life cycle ---
    /** The construction script; runs at spawn (after content defaults), before begin play. */
    virtual void OnConstruction(const FTransform& /*Transform*/) {}
    /** Begins play of the actor's components (InitializeComponent ran before); registers the tick. */
    virtual void BeginPlay();
    /** Ends play of the components and unregisters the ticks. */
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
    virtual void Tick(float DeltaSeconds);
    /** Runs Tick unless the actor is being destroyed (called by the tick function). */
    void TickActor(float DeltaSeconds, ELevelTick TickType, FActorTickFunction& ThisTickFunction);
    /** Completes a deferred spawn: OnConstruction, then begin play in a playing world. */
    void FinishSpawning(const FTransform& Transform);
    /** Initialises components that want it, then BeginPlay; does nothing when play has begun. */
    void DispatchBeginPlay();
    /** EndPlay when play has begun; does nothing otherwise. */
    void RouteEndPlay(EEndPlayReason::Type EndPlayReason);
    bool HasActorBegunPlay() const { return BeginPlayState == EBeginPlayState::HasBegunPlay; }
    bool IsActorBeginningPlay() const { return BeginPlayState == EBeginPlayState::BeginningPlay; }
    /** Destroys the actor through its world; false when already being destroyed or without a world. */
    bool Destroy();
    bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }

    // --- Ticking ---
    FActorTickFunction PrimaryActorTick;
    void SetActorTickEnabled(bool bEnabled);
    bool IsActorTickEnabled() const;
    void SetActorTickInterval(float TickInterval);
    float GetActorTickInterval() const { return PrimaryActorTick.TickInterval; }
    /** Makes Prerequisite's tick run first; links only when both actors can tick. */
    void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
    void RemoveTickPrerequisiteActor(AActor* PrerequisiteActor);
    /** Makes the component's tick run first; links only when both can tick. */
    void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);
    void RemoveTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);

    // --- Network ---
    ENetRole GetLocalRole() const { return Role; }
    ENetRole GetRemoteRole() const { return RemoteRole; }
    void SetRole(ENetRole InRole) { Role = InRole; }
    /** The net layer's setter of the remote role. */
    void SetRemoteRole(ENetRole InRemoteRole) { RemoteRole = InRemoteRole; }
    void SetAutonomousProxy(bool bInAutonomousProxy);
    bool HasAuthority() const { return Role == ROLE_Authority; }
    /** The world's net mode; standalone without a world. */
    ENetMode GetNetMode() const;
    bool GetIsReplicated() const { return bReplicates; }
    /** Switches replication; on the authority the remote role becomes simulated proxy (or none). */
    void SetReplicates(bool bInReplicates);
    bool bReplicates = false;
    bool bOnlyRelevantToOwner = false;
    bool bAlwaysRelevant = false;
    float NetCullDistanceSquared = 225000000.0f;
    AActor* GetOwner() const { return Owner.Get(); }
    virtual void SetOwner(AActor* NewOwner);
    /** RPC routing: asks the world's net driver; Local without one. */
    int32 GetFunctionCallspace(UFunction* Function) override;
    /** Hands the call to the world's net driver; false without one. */
    bool CallRemoteFunction(UFunction* Function, void* Params) override;

    bool CanBeDamaged() const { return bCanBeDamaged; }
    void SetCanBeDamaged(bool bInCanBeDamaged) { bCanBeDamaged = bInCanBeDamaged; }
    bool bCanBeDamaged = true;

    // --- Transform (the root component's; origin and X axis without a root) ---
    FVector GetActorLocation() const;
    FRotator GetActorRotation() const;
    FQuat GetActorQuat() const;
    FTransform GetActorTransform() const;
    FVector GetActorScale3D() const;
    FVector GetActorForwardVector() const;
    FVector GetActorRightVector() const;
    FVector GetActorUpVector() const;
    /** Moves the root (a teleport: bSweep is ignored, OutSweepHitResult reset); false without a root. */
    bool SetActorLocation(const FVector& NewLocation, bool bSweep = false,
                          FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
    bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
    bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                     bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    bool SetActorLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation,
                                     bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false,
                           FHitResult* OutSweepHitResult = nullptr,
                           ETeleportType Teleport = ETeleportType::None);
    void SetActorScale3D(const FVector& NewScale3D);
    /** Box around the registered primitives' bounds (colliding ones only when asked); zero origin and
     *  extent when there is none. */
    void GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent,
                        bool bIncludeFromChildActors = false) const;
    /** The upright cylinder around the actor's collision, centred on the actor's location: around the
     *  root's bounds when the root is a colliding primitive, else around the bounds of every colliding
     *  registered primitive; zero radius and half height without any. */
    void GetSimpleCollisionCylinder(float& CollisionRadius, float& CollisionHalfHeight) const;
    /** The radius of GetSimpleCollisionCylinder. */
    float GetSimpleCollisionRadius() const;
    /** The root primitive's physics velocity; zero otherwise. Characters override it. */
    virtual FVector GetVelocity() const;

    // --- Overlaps ---
    /** Replaces OutOverlappingActors with the unique actors overlapping any of this actor's primitives,
     *  of ClassFilter when given. */
    void GetOverlappingActors(TArray<AActor*>& OutOverlappingActors,
                              TSubclassOf<AActor> ClassFilter = nullptr) const;
    /** Recomputes the overlaps of every owned primitive, raising begin/end events when bDoNotifies. */
    void UpdateOverlaps(bool bDoNotifies = true);
    bool IsOverlappingActor(const AActor* Other) const;

    // --- Attachment ---
    /** Attaches the root to Parent's root; false without roots or for a cycle. */
    bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules,
                       FName SocketName = NAME_None);
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                           FName SocketName = NAME_None);
    void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
    /** The actor owning the root's parent; null when not attached. */
    AActor* GetAttachParentActor() const;
    /** Actors whose roots are attached to this actor's components. */
    void GetAttachedActors(TArray<AActor*>& OutActors) const;
    /** The child actor component that spawned this actor, or null. */
    UChildActorComponent* GetParentComponent() const { return ParentComponent.Get(); }
    TWeakObjectPtr<UChildActorComponent> ParentComponent;

    // --- Visibility and rendering ---
    bool IsHidden() const { return bHidden; }
    void SetActorHiddenInGame(bool bNewHidden) { bHidden = bNewHidden; }
    // bHidden is declared below, beside the actor's other flags.
    /** True when any primitive was rendered within Tolerance seconds of the world time. */
    bool WasRecentlyRendered(float Tolerance = 0.2f) const;
    /** Increases with every spawn: actors of one level have increasing numbers in their level's list
     *  order, which is the order a world's actors are walked in. 0 for an actor not spawned. */
    uint64 GetSpawnSerial() const { return SpawnSerial; }

    // --- World ---
    UWorld* GetWorld() const override;
    ULevel* GetLevel() const { return bLevelCached ? CachedLevel : FindLevel(); }
    void BeginDestroy() override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;

private:
    friend class UWorld;
    friend class UActorComponent;
    /** The child actor of a child actor component; null for any other component. */
    static AActor* ChildActorOf(UActorComponent* Component);
    enum class EBeginPlayState : uint8
    {
        HasNotBegunPlay,
        BeginningPlay,
        HasBegunPlay
    };

    TArray<UActorComponent*> OwnedComponents;
    TWeakObjectPtr<AActor> Owner;
    ENetRole Role = ROLE_Authority;
    ENetRole RemoteRole = ROLE_None;
    EBeginPlayState BeginPlayState = EBeginPlayState::HasNotBegunPlay;
    bool bActorIsBeingDestroyed = false;

public:
    // Beside the flags above and the level below: a view's walk reads them of every actor it meets.
    bool bHidden = false;

private:
    uint64 SpawnSerial = 0;
    // An object's outer never changes, so the level found once stays the actor's level.
    mutable ULevel* CachedLevel = nullptr;
    mutable bool bLevelCached = false;
    /** Finds the level among the outers and keeps it. */
    ULevel* FindLevel() const;

protected:
    // Last, so that it shares cache lines with the first members of a derived class: the root is
    // what reading an actor's place goes through, and ticks of many actors read little else.
    TObjectPtr<USceneComponent> RootComponent;
};
