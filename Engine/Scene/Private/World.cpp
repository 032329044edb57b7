/*
 * Runs a world from creation to teardown: it owns the levels and their actors, drives each frame,
 * and answers spatial queries. Actors enter through SpawnActor or with a level, register their
 * components, begin play once the world has begun, and leave through DestroyActor, level removal
 * or teardown. The tick manager and collision scene are owned by the world, and registered
 * functions and components work through them. Loops that call into actors walk a copy of the list,
 * since such calls may spawn or destroy actors. Destroying only marks objects as garbage; their
 * memory is released later, normally at the end of the frame.
 */
#include "World.h"

#include "Actor.h"
#include "CollisionScene.h"
#include "Collision/ShapeTests.h"
#include "Components/PrimitiveComponent.h"
#include "Level.h"
#include "TickTaskManager.h"
#include "WorldSubsystem.h"

#include "HAL/IConsoleManager.h"

#include <algorithm>

namespace
{
// Counts spawns across the process; a level's actors therefore hold increasing numbers in list order.
uint64 GActorSpawnSerial = 0;

TAutoConsoleVariable<float> CVarTimeBetweenReachabilityCollections(
    TEXT("gc.TimeBetweenReachabilityCollections"), 1.0f,
    TEXT("Seconds of game time between two collections of unreachable objects at a frame end (one for all "
         "worlds of the process); objects marked as garbage are freed at every frame end regardless. "
         "0 collects at every frame end."),
    ECVF_Default);
} // namespace

UWorld::UWorld()
    : TickTaskManager(std::make_unique<FTickTaskManager>()),
      CollisionScene(std::make_unique<FCollisionScene>())
{
}

// Defined here rather than inline because unique_ptr needs the complete FTickTaskManager and
// FCollisionScene types to delete them, and this file includes both.
UWorld::~UWorld() = default;

UWorld* UWorld::CreateWorld(EWorldType::Type Type, FName MapName, const FString& PackagePrefix)
{
    checkf(!MapName.IsNone(), "CreateWorld needs a map name, e.g. TEXT(\"Hall\").");
    // The prefix goes into the package path only: map "Hall" with prefix "Test_" gives package
    // "/Game/Maps/Test_Hall", while the world object inside is still called "Hall".
    UPackage* Package = CreatePackage(FString("/Game/Maps/") + PackagePrefix + MapName.ToString());
    UWorld* World = NewObject<UWorld>(Package, UWorld::StaticClass(), MapName);
    World->WorldType = Type;
    World->PersistentLevel = NewObject<ULevel>(World, ULevel::StaticClass(), FName("PersistentLevel"));
    World->PersistentLevel->OwningWorld = World;
    World->PersistentLevel->bIsVisible = true;
    World->Levels.Add(World->PersistentLevel);
    // A world lives until DestroyWorld, which marks its package.
    World->AddToRoot();
    return World;
}

TArray<UWorld*> UWorld::GetAllWorlds()
{
    TArray<UWorld*> Worlds;
    ForEachObjectOfClass(UWorld::StaticClass(),
                         [&Worlds](UObject* Object)
                         {
                             UWorld* World = static_cast<UWorld*>(Object);
                             // A world being torn down can still exist as an object until it is
                             // collected, so it is filtered out here.
                             if (!World->bTearingDown)
                                 Worlds.Add(World);
                         });
    return Worlds;
}

UWorld* UWorld::GetWorldFromContextObject(const UObject* Context)
{
    return Context ? Context->GetWorld() : nullptr;
}

bool UWorld::IsGameWorld() const
{
    return WorldType == EWorldType::Game || WorldType == EWorldType::PIE ||
           WorldType == EWorldType::GamePreview;
}

// --- Levels ---

int32 UWorld::FindLevelIndex(const ULevel* Level) const
{
    if (!Level)
        return INDEX_NONE;
    // The hint is a cached guess that is checked against the array before use. When levels have
    // been removed and positions have shifted, the check fails, a linear search finds the level
    // and the hint is renewed.
    const int32 Hint = Level->WorldIndexHint;
    if (Levels.IsValidIndex(Hint) && Levels[Hint] == Level)
        return Hint;
    const int32 Index = Levels.Find(const_cast<ULevel*>(Level));
    if (Index != INDEX_NONE)
        Level->WorldIndexHint = Index;
    return Index;
}

void UWorld::AddLevelToWorld(ULevel* Level)
{
    if (!Level || Levels.Contains(Level))
        return;
    checkf(!bTearingDown, "Do not add levels to a world that is being destroyed.");
    Level->OwningWorld = this;
    Level->bIsVisible = true;
    Levels.Add(Level);
    // Two passes over one copy: every actor's components are registered before the first BeginPlay
    // runs, so an actor can rely on its neighbours' components whatever the list order.
    const TArray<AActor*> Actors = Level->Actors;
    for (AActor* Actor : Actors)
    {
        if (IsValid(Actor) && !Actor->IsActorBeingDestroyed())
            Actor->RegisterAllComponents();
    }
    // Before play starts nothing is lost by returning: UWorld::BeginPlay later gathers the actors
    // of all levels, including this one.
    if (!bBegunPlay)
        return;
    for (AActor* Actor : Actors)
    {
        // Visibility is tested for each actor because a BeginPlay may remove this very level, and
        // the remaining actors must then not start.
        if (IsValid(Actor) && !Actor->IsActorBeingDestroyed() && Level->bIsVisible)
            Actor->DispatchBeginPlay();
    }
}

void UWorld::RemoveLevelFromWorld(ULevel* Level)
{
    if (!Level || Level == PersistentLevel || !Levels.Contains(Level))
        return;
    // All actors end play before any component is unregistered, so end-play code still finds the
    // level's components in place. The actors stay in the level's list and are not destroyed.
    const TArray<AActor*> Actors = Level->Actors;
    for (AActor* Actor : Actors)
    {
        if (IsValid(Actor))
            Actor->RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    }
    for (AActor* Actor : Actors)
    {
        if (IsValid(Actor))
            Actor->UnregisterAllComponents();
    }
    Level->bIsVisible = false;
    Levels.Remove(Level);
}

// --- Actors ---

AActor* UWorld::SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation,
                           const FActorSpawnParameters& Params)
{
    const FTransform Transform(Rotation ? *Rotation : FRotator::ZeroRotator,
                               Location ? *Location : FVector::ZeroVector);
    return SpawnActor(Class, &Transform, Params);
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& Params)
{
    checkf(!bTearingDown, "SpawnActor on a world that is being destroyed; spawn before DestroyWorld().");
    // An unsuitable class is an ordinary failure that returns null, whereas a torn-down world or a
    // foreign level is a caller error and trips a check.
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
        return nullptr;
    ULevel* Level = Params.OverrideLevel ? Params.OverrideLevel : PersistentLevel;
    checkf(Level->OwningWorld == this, "FActorSpawnParameters::OverrideLevel belongs to another world.");
    const FTransform SpawnTransform = Transform ? *Transform : FTransform::Identity;

    AActor* Actor = NewObject<AActor>(Level, Class, Params.Name);
    // The actor joins the level's list before any of its own setup runs. The serial grows with
    // each spawn, so the list order and the serial order agree.
    Level->Actors.Add(Actor);
    Actor->SpawnSerial = ++GActorSpawnSerial;
    if (Params.Owner)
        Actor->SetOwner(Params.Owner);
    if (!Actor->GetRootComponent())
    {
        // Without an explicit root the first unattached scene component leads, as content expects.
        for (UActorComponent* Component : Actor->GetOwnedComponents())
        {
            USceneComponent* Scene = Cast<USceneComponent>(Component);
            if (Scene && !Scene->GetAttachParent())
            {
                Actor->SetRootComponent(Scene);
                break;
            }
        }
    }
    // With no rotation or scaling, a root at (0, 0, 50), a spawn point of (100, 0, 0) and a level
    // offset of (1000, 0, 0) place the actor at (1100, 0, 50).
    if (USceneComponent* Root = Actor->GetRootComponent())
    {
        // The root's own relative transform composes with the spawn transform, then the level's offset.
        Root->SetRelativeTransform(Root->GetRelativeTransform() * SpawnTransform * Level->LevelTransform);
    }
    // Actors spawned into a level that is not visible wait: AddLevelToWorld registers their
    // components when the level joins.
    if (Level->bIsVisible)
        Actor->RegisterAllComponents();
    // With deferred construction the caller gets the actor unfinished and has to call
    // FinishSpawning itself.
    if (!Params.bDeferConstruction)
        Actor->FinishSpawning(SpawnTransform);
    return Actor;
}

bool UWorld::DestroyActor(AActor* Actor)
{
    if (!Actor || Actor->bActorIsBeingDestroyed || Actor->IsGarbage())
        return false;
    checkf(Actor->GetWorld() == this,
           "DestroyActor: the actor belongs to another world; call Actor->Destroy().");
    // Set before any callback runs: an end-play handler that destroys the same actor again gets
    // false from the guard above instead of repeating the teardown.
    Actor->bActorIsBeingDestroyed = true;
    Actor->RouteEndPlay(EEndPlayReason::Destroyed);

    // Actors attached to this one stay where they are.
    TArray<AActor*> Attached;
    // The attached actors are gathered into a separate array first, because each detach alters the
    // attachment being read.
    Actor->GetAttachedActors(Attached);
    for (AActor* Child : Attached)
    {
        if (IsValid(Child))
            Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    }
    if (USceneComponent* Root = Actor->GetRootComponent())
        Root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    Actor->UnregisterAllComponents();
    if (ULevel* Level = Actor->GetLevel())
        Level->Actors.Remove(Actor);
    // Components go with their actor: weak pointers to them read null from now on.
    for (UActorComponent* Component : Actor->GetOwnedComponents())
    {
        if (Component)
            Component->MarkAsGarbage();
    }
    Actor->MarkAsGarbage();
    return true;
}

TArray<AActor*> UWorld::GetActors() const
{
    TArray<AActor*> Out;
    GetActorsOfClass(AActor::StaticClass(), Out);
    return Out;
}

void UWorld::GetActorsOfClass(UClass* Class, TArray<AActor*>& OutActors) const
{
    if (!Class)
        return;
    for (ULevel* Level : Levels)
    {
        // Matches are appended and OutActors is not cleared, so a caller can collect several
        // classes into one array.
        for (AActor* Actor : Level->Actors)
        {
            if (IsValid(Actor) && !Actor->IsActorBeingDestroyed() && Actor->IsA(Class))
                OutActors.Add(Actor);
        }
    }
}

// --- Play and frames ---

void UWorld::BeginPlay()
{
    checkf(!bTearingDown, "BeginPlay on a world that is being destroyed.");
    if (bBegunPlay)
        return;
    // Raised before the dispatch loop so that a level added by some actor's BeginPlay starts its
    // own actors in AddLevelToWorld; they are missing from the copy taken below.
    bBegunPlay = true;
    const TArray<AActor*> Actors = GetActors();
    for (AActor* Actor : Actors)
    {
        if (IsValid(Actor) && !Actor->IsActorBeingDestroyed())
            Actor->DispatchBeginPlay();
    }
    OnWorldBeginPlay.Broadcast(this);
}

void UWorld::Tick(float DeltaSeconds)
{
    checkf(!bTearingDown, "Tick on a destroyed world: stop ticking it after DestroyWorld().");
    checkf(!bInTick, "UWorld::Tick called from inside the same world's frame.");
    bInTick = true;
    ++FrameCounter;
    // Network input is handled before the clock moves, so its handlers still see the previous
    // frame's TimeSeconds; streaming and everything after it see the new time.
    OnNetworkReceive.Broadcast(this, DeltaSeconds);
    DeltaTimeSeconds = DeltaSeconds;
    TimeSeconds += DeltaSeconds;
    OnStreamingUpdate.Broadcast(this, DeltaSeconds);
    // Only ticking and body movement wait for BeginPlay. The network, streaming and render
    // broadcasts go out in every frame.
    if (bBegunPlay)
    {
        RunTickStep(DeltaSeconds);
        StepSimulatedBodies(DeltaSeconds);
    }
    OnPostTickFunctions.Broadcast(this, DeltaSeconds);
    OnRender.Broadcast(this, DeltaSeconds);
    OnNetworkSend.Broadcast(this, DeltaSeconds);
    bInTick = false;
    CollectGarbageAtFrameEnd();
}

void UWorld::CollectGarbageAtFrameEnd()
{
    // Another world's frame (or an explicit call) collected since this world's last frame end: this world
    // counts the interval from now, so that N worlds ticking in turn run one collection per interval.
    if (GetNumReachabilityCollections() != SeenReachabilityCollections)
    {
        SeenReachabilityCollections = GetNumReachabilityCollections();
        LastReachabilityCollectionTime = TimeSeconds;
    }
    const double Interval = CVarTimeBetweenReachabilityCollections.GetValueOnGameThread();
    // With an interval of 1.0 and a last collection at 2.0, frames ending at 2.25, 2.5 and 2.75
    // only purge marked objects, and the one at 3.0 runs the full collection. An interval of 0
    // meets the condition every time.
    if (TimeSeconds - LastReachabilityCollectionTime >= Interval)
    {
        CollectGarbage();
        SeenReachabilityCollections = GetNumReachabilityCollections();
        LastReachabilityCollectionTime = TimeSeconds;
    }
    else
    {
        PurgeGarbage();
    }
}

void UWorld::RunTickStep(float DeltaSeconds)
{
    TickTaskManager->RunTick(DeltaSeconds);
}

void UWorld::StepSimulatedBodies(float DeltaSeconds)
{
    // Moving a body can lead to code that changes the list, so a copy is walked, and the weak
    // pointers turn null for bodies destroyed on the way.
    const TArray<FWeakObjectPtr> Bodies = CollisionScene->SimulatingBodies;
    for (const FWeakObjectPtr& Weak : Bodies)
    {
        UPrimitiveComponent* Body = Cast<UPrimitiveComponent>(Weak.Get());
        if (!Body || !Body->IsSimulatingPhysics() || !Body->IsRegistered())
            continue;
        // Velocity is updated before position. From rest with a step of 0.5, the vertical speed
        // becomes -490 and the body moves by -245 in the same step.
        if (Body->bEnableGravity)
            Body->SetPhysicsLinearVelocity(FVector(0.0, 0.0, -980.0 * DeltaSeconds), true);
        const FVector Delta = Body->GetPhysicsLinearVelocity() * double(DeltaSeconds);
        if (!Delta.IsZero())
            Body->SetWorldLocation(Body->GetComponentLocation() + Delta);
    }
    // Only entries whose object is gone are dropped; a live body that was merely skipped above
    // stays listed.
    CollisionScene->SimulatingBodies.RemoveAll([](const FWeakObjectPtr& Weak) { return !Weak.IsValid(); });
}

void UWorld::DestroyWorld()
{
    checkf(!bInTick, "DestroyWorld called from inside the world's own frame; destroy it after Tick returns.");
    if (bTearingDown)
        return;
    // Set first, so that end-play code can no longer spawn actors or add levels without tripping a
    // check, and a nested DestroyWorld returns at once.
    bTearingDown = true;
    const EEndPlayReason::Type Reason =
        WorldType == EWorldType::PIE ? EEndPlayReason::EndPlayInEditor : EEndPlayReason::Quit;
    const TArray<AActor*> Actors = GetActors();
    for (AActor* Actor : Actors)
    {
        if (IsValid(Actor))
            Actor->RouteEndPlay(Reason);
    }
    // The order matters: actors end play while the subsystems still work, the subsystems shut down
    // next, and the tick and collision structures are emptied only after both.
    OnWorldTearDown.Broadcast(this);
    for (UWorldSubsystem* Subsystem : Subsystems)
    {
        if (IsValid(Subsystem))
            Subsystem->Deinitialize();
    }
    // Overlaps and ticks go quietly: no end-overlap events at world end.
    TickTaskManager->Clear();
    CollisionScene->Clear();
    for (ULevel* Level : Levels)
    {
        // Levels from a package of their own must be marked one by one; those inside the world's
        // package are covered by marking that package below.
        if (Level != PersistentLevel && Level->GetPackage() != GetPackage())
            Level->GetPackage()->MarkAsGarbage();
    }
    GetPackage()->MarkAsGarbage();
    CollectGarbage();
}

void UWorld::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    // The collector learns of these objects only through this method. Subsystems are referenced
    // from this array, so leaving it out could let them be collected while in use.
    Collector.AddReferencedObject(PersistentLevel);
    Collector.AddReferencedObjects(Levels);
    Collector.AddReferencedObjects(Subsystems);
}

void UWorld::BeginDestroy()
{
    // Components may still point at these structures; they read the index fields only until deleted.
    TickTaskManager->Clear();
    CollisionScene->Clear();
}

// --- Subsystems ---

UWorldSubsystem* UWorld::FindSubsystem(UClass* Class) const
{
    for (UWorldSubsystem* Subsystem : Subsystems)
    {
        // The class must match exactly: asking for a base class does not find a subsystem of a
        // derived class.
        if (IsValid(Subsystem) && Subsystem->GetClass() == Class)
            return Subsystem;
    }
    return nullptr;
}

UWorldSubsystem* UWorld::AddSubsystem(UClass* Class)
{
    checkf(Class && Class->IsChildOf(UWorldSubsystem::StaticClass()),
           "AddSubsystem needs a UWorldSubsystem class.");
    if (UWorldSubsystem* Existing = FindSubsystem(Class))
        return Existing;
    UWorldSubsystem* Subsystem = NewObject<UWorldSubsystem>(this, Class);
    // Added before Initialize, so a nested request for the same class finds this instance instead
    // of creating a second one.
    Subsystems.Add(Subsystem);
    Subsystem->Initialize();
    return Subsystem;
}

// --- Queries ---

void UWorld::QueryPrimitivesInBox(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const
{
    CollisionScene->Query(Box, OutComponents);
}

void UWorld::QueryPrimitivesInPlanes(const TArray<FPlane>& Planes, TArray<UPrimitiveComponent*>& OutComponents,
                                     bool bVisibleOnly) const
{
    uint8 Skip = FCollisionScene::HiddenNone;
    // Components hidden in game are left out only in game worlds; an editor world still reports
    // them.
    if (bVisibleOnly)
        Skip = FCollisionScene::HiddenNotVisible | (IsGameWorld() ? FCollisionScene::HiddenInGame : 0);
    CollisionScene->QueryPlanes(Planes, OutComponents, Skip);
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                     ECollisionChannel TraceChannel,
                                     const FCollisionQueryParams& Params) const
{
    OutHits.Reset();
    // The box grows from Start to include End, so it is valid for any direction of the line. It
    // only narrows the candidates; RaycastShape makes the exact test.
    FBox SegmentBox(Start, Start);
    SegmentBox += End;
    TArray<UPrimitiveComponent*> Candidates;
    CollisionScene->Query(SegmentBox, Candidates);
    const double Length = (End - Start).Size();
    for (UPrimitiveComponent* Component : Candidates)
    {
        if (!IsValid(Component) || !Component->IsQueryCollisionEnabled())
            continue;
        const ECollisionResponse Response = Component->GetCollisionResponseToChannel(TraceChannel);
        if (Response == ECR_Ignore || Params.IsIgnored(Component->GetOwner(), Component))
            continue;
        const FCollisionShape Shape = Component->GetCollisionShape();
        if (Shape.IsLine())
            continue;
        float Time = 0.0f;
        FVector Location, Normal;
        if (!QM::Collision::RaycastShape(Shape, Component->GetCollisionShapeTransform(), Start, End, Time,
                                         Location, Normal))
            continue;
        FHitResult Hit;
        Hit.bBlockingHit = Response == ECR_Block;
        // Time is the fraction of the segment covered: a hit at 0.25 on a line of length 200 has
        // Distance 50. Zero means that the line already starts in the shape.
        Hit.bStartPenetrating = Time <= 0.0f;
        Hit.Time = Time;
        Hit.Distance = float(Length * Time);
        Hit.Location = Location;
        Hit.ImpactPoint = Location;
        Hit.Normal = Normal;
        Hit.ImpactNormal = Normal;
        Hit.TraceStart = Start;
        Hit.TraceEnd = End;
        Hit.Component = Component;
        Hit.HitObjectHandle.Actor = Component->GetOwner();
        OutHits.Add(Hit);
    }
    // Ties keep blocking hits last so that overlaps at the same distance are still reported.
    std::stable_sort(OutHits.begin(), OutHits.end(),
                     [](const FHitResult& A, const FHitResult& B)
                     {
                         if (A.Time != B.Time)
                             return A.Time < B.Time;
                         return !A.bBlockingHit && B.bBlockingHit;
                     });
    // Everything behind the first blocking hit is cut. Overlaps at 0.2, 0.5 and 0.8 with a block
    // at 0.5 leave three hits: both nearer overlaps, then the block. Without a block all overlaps
    // are kept, yet the result is false.
    const int32 FirstBlock =
        OutHits.IndexOfByPredicate([](const FHitResult& Hit) { return Hit.bBlockingHit; });
    if (FirstBlock != INDEX_NONE)
        OutHits.SetNum(FirstBlock + 1);
    return FirstBlock != INDEX_NONE;
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                      ECollisionChannel TraceChannel,
                                      const FCollisionQueryParams& Params) const
{
    TArray<FHitResult> Hits;
    OutHit = FHitResult();
    if (!LineTraceMultiByChannel(Hits, Start, End, TraceChannel, Params))
        return false;
    // When the multi trace returns true its list ends with the blocking hit, so the last entry is
    // the wanted one. On a miss OutHit stays at its default, even if overlaps were found.
    OutHit = Hits.Last();
    return true;
}

// --- ULevel, UWorldSubsystem ---

bool ULevel::IsPersistentLevel() const
{
    return OwningWorld && OwningWorld->PersistentLevel == this;
}

void ULevel::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    // The level's list keeps its actors reachable, and DestroyActor ends that by removing the
    // actor from it.
    Collector.AddReferencedObjects(Actors);
}
