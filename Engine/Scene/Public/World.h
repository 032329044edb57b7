#pragma once
// UWorld: a playing space with its levels, actors, tick step, collision scene and frame phases.
//   UWorld* World = UWorld::CreateWorld(EWorldType::Game, TEXT("Hall"));
//   AActor* A = World->SpawnActor<AActor>(FVector(0, 0, 0), FRotator(0, 0, 0));
//   World->BeginPlay(); World->Tick(1.0f / 60.0f); World->DestroyWorld();
// Several worlds coexist (a server and its clients); nothing here is shared between them.

#include "CollisionQueryParams.h"
#include "EngineTypes.h"
#include "HitResult.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "Delegates/MulticastDelegate.h"

#include <memory>

class AActor;
class ULevel;
class UPrimitiveComponent;
class UWorldSubsystem;
class FTickTaskManager;
class FCollisionScene;
class INetDriverHook;

namespace EWorldType
{
enum Type : uint8
{
    None,
    Game,
    Editor,
    PIE,
    EditorPreview,
    GamePreview,
    Inactive
};
} // namespace EWorldType

struct FActorSpawnParameters
{
    /** Name of the new actor; empty makes a unique one from the class ("Portal_0"). */
    FName Name;
    AActor* Owner = nullptr;
    /** The level to spawn into; the persistent level when null. */
    ULevel* OverrideLevel = nullptr;
    /** Leaves construction to AActor::FinishSpawning (OnConstruction, then begin play when playing). */
    bool bDeferConstruction = false;
};

/** A frame phase hook: the world and the frame's delta time. */
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnWorldFramePhase, UWorld*, float);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnWorldEvent, UWorld*);

class UWorld : public UObject
{
    DECLARE_CLASS(UWorld, UObject)
public:
    UWorld();
    ~UWorld() override;

    /** Makes a world named MapName in package "/Game/Maps/<PackagePrefix><MapName>" with its persistent
     *  level. The prefix is the machine prefix of networked games; empty for standalone. */
    static UWorld* CreateWorld(EWorldType::Type Type, FName MapName,
                               const FString& PackagePrefix = FString());
    /** Every live world (for tools), in object-slot order. */
    static TArray<UWorld*> GetAllWorlds();
    /** The world of a context object; null quietly for null or world-less objects. */
    static UWorld* GetWorldFromContextObject(const UObject* Context);

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

    EWorldType::Type WorldType = EWorldType::None;
    /** Game, PIE and GamePreview worlds. */
    bool IsGameWorld() const;
    ENetMode GetNetMode() const { return NetMode; }
    void SetNetMode(ENetMode InNetMode) { NetMode = InNetMode; }
    bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }

    /** Game time in seconds since the world was made, advanced by Tick. */
    double TimeSeconds = 0.0;
    /** Delta of the frame that runs now (or ran last). */
    float DeltaTimeSeconds = 0.0f;
    double GetTimeSeconds() const { return TimeSeconds; }
    float GetDeltaSeconds() const { return DeltaTimeSeconds; }
    /** Frames run so far. */
    uint64 FrameCounter = 0;

    ULevel* PersistentLevel = nullptr;
    ULevel* GetCurrentLevel() const { return PersistentLevel; }
    /** The persistent level first, then added levels in the order they were added. */
    const TArray<ULevel*>& GetLevels() const { return Levels; }
    /** Level's place in GetLevels(); INDEX_NONE when it is not one of this world's levels. The place
     *  found last is remembered on the level and checked first, so asking again is cheap. */
    int32 FindLevelIndex(const ULevel* Level) const;
    /** Puts a level's actors into play: registers their components and, in a playing world, begins play.
     *  Does nothing for a level already in the world. */
    void AddLevelToWorld(ULevel* Level);
    /** Takes a level's actors out of play: EndPlay with RemovedFromWorld, components unregistered. The
     *  actors stay alive in their level. Does nothing for a level not in the world or the persistent one. */
    void RemoveLevelFromWorld(ULevel* Level);

    /** Spawns an actor of Class placed by Transform (identity when null); null for a null or non-actor
     *  class. Runs OnConstruction unless deferred; in a playing world the actor begins play at once. */
    AActor* SpawnActor(UClass* Class, const FTransform* Transform = nullptr,
                       const FActorSpawnParameters& Params = FActorSpawnParameters());
    AActor* SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation,
                       const FActorSpawnParameters& Params = FActorSpawnParameters());
    template <typename T>
    T* SpawnActor(const FVector& Location = FVector::ZeroVector,
                  const FRotator& Rotation = FRotator::ZeroRotator,
                  const FActorSpawnParameters& Params = FActorSpawnParameters())
    {
        const FTransform Transform(Rotation, Location);
        return static_cast<T*>(SpawnActor(T::StaticClass(), &Transform, Params));
    }
    template <typename T>
    T* SpawnActor(UClass* Class, const FTransform& Transform,
                  const FActorSpawnParameters& Params = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(Class, &Transform, Params));
    }
    /** Ends play (Destroyed), unregisters the components and marks the actor as garbage; false when it is
     *  null or already being destroyed. Safe inside any callback, including the actor's own. */
    bool DestroyActor(AActor* Actor);

    /** Actors of every level in the world, in spawn order, skipping those being destroyed. */
    TArray<AActor*> GetActors() const;
    /** Appends actors of Class (or a subclass) in spawn order, skipping those being destroyed. */
    void GetActorsOfClass(UClass* Class, TArray<AActor*>& OutActors) const;

    /** Starts play: every actor of the world's levels begins play. Does nothing when play has begun. */
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }
    bool bBegunPlay = false;
    /** Runs one frame: network receive, time, streaming, tick functions and simulated bodies, render,
     *  network send, garbage collection. Asserts after DestroyWorld and when called from inside a frame.
     *  The collection at the frame end purges what is marked as garbage; it looks for unreachable objects
     *  too once "gc.TimeBetweenReachabilityCollections" seconds of game time have passed since the last
     *  such collection of the process, so that worlds ticking side by side share one per interval. */
    void Tick(float DeltaSeconds);
    bool IsInTick() const { return bInTick; }
    /** Ends play of every actor (Quit, or EndPlayInEditor for PIE), then frees the world's objects. The
     *  pointer is dangling afterwards. Asserts when called from inside the world's frame. */
    void DestroyWorld();
    bool IsTearingDown() const { return bTearingDown; }

    // Frame phases that other modules plug into, in frame order; each gets (World, DeltaSeconds).
    FOnWorldFramePhase OnNetworkReceive;    // 1: before time advances
    FOnWorldFramePhase OnStreamingUpdate;   // 3: after time advances, before tick functions
    FOnWorldFramePhase OnPostTickFunctions; // end of 4: after tick functions and simulated bodies
    FOnWorldFramePhase OnRender;            // 5
    FOnWorldFramePhase OnNetworkSend;       // 6: before garbage collection
    FOnWorldEvent OnWorldBeginPlay;         // after every actor began play
    FOnWorldEvent OnWorldTearDown;          // at DestroyWorld, after actors ended play, before objects go

    /** The network layer's routing of RPCs for this world (NetDriverHook.h); null runs every call here.
     *  Not owned: the net layer that installs it outlives the world. */
    INetDriverHook* NetDriver = nullptr;

    /** The subsystem of class T, or null. */
    template <typename T>
    T* GetSubsystem() const
    {
        return static_cast<T*>(FindSubsystem(T::StaticClass()));
    }
    /** The subsystem of class T, made (and initialised) on first use; it lives as long as the world. */
    template <typename T>
    T* GetOrAddSubsystem()
    {
        return static_cast<T*>(AddSubsystem(T::StaticClass()));
    }
    UWorldSubsystem* FindSubsystem(UClass* Class) const;
    UWorldSubsystem* AddSubsystem(UClass* Class);

    /** Hits along Start->End for primitives whose response to TraceChannel is not Ignore, sorted by
     *  distance, up to and including the first blocking hit; true when there is a blocking hit. */
    bool LineTraceMultiByChannel(
        TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    /** The first blocking hit along Start->End; false (OutHit reset) when nothing blocks. */
    bool LineTraceSingleByChannel(
        FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    /** Registered primitives whose bounds touch Box (broadphase only, no shape test). */
    void QueryPrimitivesInBox(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const;
    /** Appends the registered primitives whose bounds box lies wholly outside none of the planes (a view
     *  frustum's, unit normals pointing out), by the box test of FConvexVolume::IntersectBox: found
     *  block by block, each once and in no defined order. bVisibleOnly leaves out those that are not
     *  visible (IsVisible), without reading them. */
    void QueryPrimitivesInPlanes(const TArray<FPlane>& Planes, TArray<UPrimitiveComponent*>& OutComponents,
                                 bool bVisibleOnly = false) const;

    // Engine internals used by actors and components.
    FTickTaskManager& GetTickTaskManager() const { return *TickTaskManager; }
    FCollisionScene& GetCollisionScene() const { return *CollisionScene; }
    void BeginDestroy() override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;

private:
    friend class AActor;
    void RunTickStep(float DeltaSeconds);
    void StepSimulatedBodies(float DeltaSeconds);
    void CollectGarbageAtFrameEnd();

    TArray<ULevel*> Levels;
    ENetMode NetMode = NM_Standalone;
    bool bInTick = false;
    bool bTearingDown = false;
    std::unique_ptr<FTickTaskManager> TickTaskManager;
    std::unique_ptr<FCollisionScene> CollisionScene;
    TArray<UWorldSubsystem*> Subsystems;
    // The last reachability collection this world has seen (any world's, or an explicit one) and when
    // it ran on this world's clock.
    uint32 SeenReachabilityCollections = 0;
    double LastReachabilityCollectionTime = 0.0;
};
