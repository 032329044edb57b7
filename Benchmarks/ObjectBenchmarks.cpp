// Garbage collection of a steady world: the full mark pass over every live object, which a world's frame
// end runs once per collection interval (and CollectGarbage at once), when nothing is to be freed.
#include "Actor.h"
#include "Components/BoxComponent.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <cstdint>

int64_t BenchAllocationCount();

namespace
{
/** A placed actor with a box root and a second, unattached component. */
class ABenchCollected : public AActor
{
    DECLARE_CLASS(ABenchCollected, AActor)
public:
    ABenchCollected()
    {
        SetRootComponent(CreateDefaultSubobject<UBoxComponent>(FName("Box")));
        CreateDefaultSubobject<USceneComponent>(FName("Extra"));
    }
};
} // namespace

IMPLEMENT_CLASS(ABenchCollected, "/Script/ObjectBenchmarks")

// N actors with two components each in a playing world: one collection that frees nothing.
static void BM_CollectGarbageSteadyWorld(benchmark::State& State)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("BenchCollect"));
    const int32 Count = int32(State.range(0));
    for (int32 I = 0; I < Count; ++I)
        World->SpawnActor<ABenchCollected>(FVector(I * 100.0, 0, 0));
    World->BeginPlay();
    World->Tick(1.0f / 60.0f);
    const int32 Live = GetNumLiveObjects();
    const int64_t Before = BenchAllocationCount();
    for (auto _ : State)
        CollectGarbage();
    const int64_t Made = BenchAllocationCount() - Before;
    State.counters["allocs"] = benchmark::Counter(double(Made), benchmark::Counter::kAvgIterations);
    State.counters["live_objects"] = double(Live);
    State.counters["freed"] = double(Live - GetNumLiveObjects());
    State.SetComplexityN(Live);
    World->DestroyWorld();
}
BENCHMARK(BM_CollectGarbageSteadyWorld)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
