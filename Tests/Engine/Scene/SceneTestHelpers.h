#pragma once
// Shared pieces of the scene tests: a world fixture, an event log kept in the world, and small actors and
// components that write their life cycle, ticks, overlaps and transform events into it.

#include "Actor.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "World.h"
#include "WorldSubsystem.h"

#include <functional>
#include <string>
#include <vector>

/** The world's event log: one "Name:Event" line per event, in order. */
class USceneTestLog : public UWorldSubsystem
{
    DECLARE_CLASS(USceneTestLog, UWorldSubsystem)
public:
    std::vector<std::string> Lines;
    static void Write(const UObject* Context, const std::string& Line);
    /** The lines that start with Prefix, in order. */
    std::vector<std::string> Filter(const std::string& Prefix) const;
};

/** An actor that logs OnConstruction, BeginPlay, EndPlay (with its reason) and Tick, and runs hooks. */
class ALoggingActor : public AActor
{
    DECLARE_CLASS(ALoggingActor, AActor)
public:
    ALoggingActor();
    void OnConstruction(const FTransform& Transform) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type Reason) override;
    void Tick(float DeltaSeconds) override;

    class ULoggingComponent* Comp = nullptr;
    std::function<void(ALoggingActor*)> OnBeginPlayHook;
    std::function<void(ALoggingActor*, float)> OnTickHook;
    TArray<float> TickDeltas;
};

/** A component that wants initialisation and ticks; logs every step. */
class ULoggingComponent : public UActorComponent
{
    DECLARE_CLASS(ULoggingComponent, UActorComponent)
public:
    ULoggingComponent();
    void InitializeComponent() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;
    std::function<void(ULoggingComponent*, float)> OnTickHook;
};

/** An actor with a box root (overlap events on) and a logging component. */
class ABoxActor : public AActor
{
    DECLARE_CLASS(ABoxActor, AActor)
public:
    ABoxActor();
    UBoxComponent* Box = nullptr;
};

/** Records overlap events and transform updates bound to components, by the components' owners' names. */
class UEventRecorder : public UObject
{
    DECLARE_CLASS(UEventRecorder, UObject)
public:
    std::vector<std::string> Lines;
    std::function<void(UPrimitiveComponent*, UPrimitiveComponent*)> OnBeginHook;
    void Watch(UPrimitiveComponent* Component);
    void WatchTransform(USceneComponent* Component);
    void OnBegin(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                 int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult);
    void OnEnd(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComp,
               int32 OtherBodyIndex);
    void OnMoved(USceneComponent* Component, EUpdateTransformFlags Flags, ETeleportType Teleport);
};

/** A standalone game world; playing unless asked otherwise. Destroyed with the fixture. */
struct FSceneTestWorld
{
    explicit FSceneTestWorld(bool bBeginPlay = true, EWorldType::Type Type = EWorldType::Game);
    ~FSceneTestWorld();
    UWorld* operator->() const { return World; }
    std::vector<std::string>& Log() const;
    ABoxActor* SpawnBox(const char* Name, const FVector& Location, const FVector& Extent = FVector(50.0));

    UWorld* World = nullptr;
};

std::string NameOf(const UObject* Object);
