// Scene costs: one frame of a world whose placed actors' components tick, and one move among many
// overlap-generating primitives (which the broadphase keeps from testing them all), and the engine's
// component queries, which allocate nothing once the caller's array is large enough.
#include "../Engine/Scene/Private/TickTaskManager.h"
#include "Actor.h"
#include "AllocationCount.h"
#include "Components/PrimitiveComponent.h"
#include "Components/BoxComponent.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A placed actor with an overlap-generating box root. */
class ABenchTicker : public AActor
{
    DECLARE_CLASS(ABenchTicker, AActor)
public:
    ABenchTicker() { SetRootComponent(CreateDefaultSubobject<UBoxComponent>(FName("Box"))); }
};

class UBenchCounter : public UActorComponent
{
    DECLARE_CLASS(UBenchCounter, UActorComponent)
public:
    UBenchCounter() { PrimaryComponentTick.bCanEverTick = true; }
    void TickComponent(float DeltaTime, ELevelTick, FActorComponentTickFunction*) override
    {
        Sum += DeltaTime;
    }
    float Sum = 0.0f;
};

class ABenchCounterActor : public AActor
{
    DECLARE_CLASS(ABenchCounterActor, AActor)
public:
    ABenchCounterActor() { CreateDefaultSubobject<UBenchCounter>(FName("Counter")); }
};
} // namespace

IMPLEMENT_CLASS(ABenchTicker, "/Script/SceneBenchmarks")
IMPLEMENT_CLASS(UBenchCounter, "/Script/SceneBenchmarks")
IMPLEMENT_CLASS(ABenchCounterActor, "/Script/SceneBenchmarks")

// A steady frame: the tick order is built once, then every frame runs N component ticks.
static void BM_SceneFrameWithTickingComponents(benchmark::State& State)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("BenchFrame"));
    const int32 Count = int32(State.range(0));
    for (int32 I = 0; I < Count; ++I)
        World->SpawnActor<ABenchCounterActor>(FVector(I * 10.0, 0, 0));
    World->BeginPlay();
    World->Tick(1.0f / 60.0f);
    const int32 Builds = World->GetTickTaskManager().NumOrderBuilds();
    for (auto _ : State)
        World->Tick(1.0f / 60.0f);
    State.counters["order_rebuilds"] = double(World->GetTickTaskManager().NumOrderBuilds() - Builds);
    State.counters["tick_functions"] = double(World->GetTickTaskManager().NumRegistered());
    State.SetComplexityN(Count);
    World->DestroyWorld();
}
BENCHMARK(BM_SceneFrameWithTickingComponents)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// One box moving back and forth among N overlap-generating boxes on a grid; each move begins and ends
// an overlap with one neighbour.
static void BM_SceneMoveOnePrimitiveAmongMany(benchmark::State& State)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("BenchMove"));
    const int32 Count = int32(State.range(0));
    const int32 Side = int32(std::ceil(std::sqrt(double(Count))));
    for (int32 I = 0; I < Count; ++I)
    {
        ABenchTicker* Actor =
            World->SpawnActor<ABenchTicker>(FVector((I % Side) * 200.0, (I / Side) * 200.0, 0));
        Cast<UBoxComponent>(Actor->GetRootComponent())->SetBoxExtent(FVector(40));
    }
    World->BeginPlay();
    ABenchTicker* Mover = World->SpawnActor<ABenchTicker>(FVector(100, 100, 500));
    Cast<UBoxComponent>(Mover->GetRootComponent())->SetBoxExtent(FVector(40));
    bool bNear = false;
    for (auto _ : State)
    {
        bNear = !bNear;
        Mover->SetActorLocation(bNear ? FVector(60, 0, 0) : FVector(100, 100, 500));
    }
    State.SetComplexityN(Count);
    World->DestroyWorld();
}
BENCHMARK(BM_SceneMoveOnePrimitiveAmongMany)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

// GetComponents into an array the caller keeps, as a tick does frame after frame: the filtered and the
// unfiltered form, asked to include child actors. Reports heap allocations per call as "allocs".
static void BM_ActorGetComponentsIntoKeptArray(benchmark::State& State)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("BenchGetComponents"));
    AActor* Actor = World->SpawnActor<ABenchTicker>(FVector::ZeroVector);
    for (int32 I = 0; I < 6; ++I)
        Actor->AddComponentByClass(I % 2 ? UBoxComponent::StaticClass() : UBenchCounter::StaticClass(), false,
                                   FTransform::Identity, false);
    TArray<UPrimitiveComponent*> Primitives;
    TArray<UActorComponent*> All;
    Actor->GetComponents(Primitives, true);
    Actor->GetComponents(All, true);
    const int64_t Before = BenchAllocationCount();
    for (auto _ : State)
    {
        Actor->GetComponents(Primitives, true);
        Actor->GetComponents(All, true);
        benchmark::DoNotOptimize(Primitives.Num() + All.Num());
    }
    State.counters["allocs"] =
        benchmark::Counter(double(BenchAllocationCount() - Before), benchmark::Counter::kAvgIterations);
    State.counters["components"] = double(All.Num());
    World->DestroyWorld();
}
BENCHMARK(BM_ActorGetComponentsIntoKeptArray);
