// The four carries through a placed portal pair (location, rotation, vector, a traveller's velocity),
// which run on every move of a tracked traveller and of the player camera: time per call and heap
// allocations per call, counted by the replaced global operator new below.
#include "AllocationCount.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<int64_t> GAllocations{0};
} // namespace

// Every allocation of the program goes through these, so a benchmark can tell how many its loop made.
// All are out of line, so that the compiler never pairs the malloc() and free() inside them with the
// new-expressions and deletes it sees (a false -Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t Size)
{
    GAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* Block = std::malloc(Size ? Size : 1))
        return Block;
    throw std::bad_alloc();
}
/** Heap allocations made so far by the whole program (for the other benchmark files). */
int64_t BenchAllocationCount()
{
    return GAllocations.load(std::memory_order_relaxed);
}
[[gnu::noinline]] void* operator new[](std::size_t Size)
{
    return operator new(Size);
}
[[gnu::noinline]] void operator delete(void* Block) noexcept
{
    std::free(Block);
}
[[gnu::noinline]] void operator delete[](void* Block) noexcept
{
    std::free(Block);
}
[[gnu::noinline]] void operator delete(void* Block, std::size_t) noexcept
{
    std::free(Block);
}
[[gnu::noinline]] void operator delete[](void* Block, std::size_t) noexcept
{
    std::free(Block);
}

namespace
{
// Portal A at the origin facing +X, B at (1000, 0, 0) turned by yaw 90, each the other's target, and
// a traveller tracking A. Made once; the pair stays for the whole program.
struct FPlacedPair
{
    FPlacedPair()
    {
        World = UWorld::CreateWorld(EWorldType::Game, FName("BenchPortals"));
        A = World->SpawnActor<AQM_PortalActor>(FVector::ZeroVector, FRotator(0, 0, 0));
        B = World->SpawnActor<AQM_PortalActor>(FVector(1000, 0, 0), FRotator(0, 90, 0));
        A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(B);
        B->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(A);
        Traveller = NewObject<UQM_PortalActorComponent>(A);
        Traveller->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(A);
    }
    UWorld* World = nullptr;
    AQM_PortalActor* A = nullptr;
    AQM_PortalActor* B = nullptr;
    UQM_PortalActorComponent* Traveller = nullptr;
};

FPlacedPair& Pair()
{
    static FPlacedPair Placed;
    return Placed;
}

// Runs Call in the timed loop and reports heap allocations per call as the counter "allocs".
template <typename CallType>
void Measure(benchmark::State& State, CallType Call)
{
    const int64_t Before = GAllocations.load(std::memory_order_relaxed);
    for (auto _ : State)
        benchmark::DoNotOptimize(Call());
    const int64_t Made = GAllocations.load(std::memory_order_relaxed) - Before;
    State.counters["allocs"] = benchmark::Counter(double(Made), benchmark::Counter::kAvgIterations);
}
} // namespace

static void BM_TransformLocationThroughPortal(benchmark::State& State)
{
    FPlacedPair& P = Pair();
    FVector Location(100, 50, 7);
    Measure(State, [&] { return P.Traveller->TransformLocationThroughPortal(P.A, Location); });
}
BENCHMARK(BM_TransformLocationThroughPortal);

static void BM_TransformRotationThroughPortal(benchmark::State& State)
{
    FPlacedPair& P = Pair();
    FRotator Rotation(30, 45, 10);
    Measure(State, [&] { return P.Traveller->TransformRotationThroughPortal(P.A, Rotation); });
}
BENCHMARK(BM_TransformRotationThroughPortal);

static void BM_TransformVectorThroughPortal(benchmark::State& State)
{
    FPlacedPair& P = Pair();
    FVector Vector(-300, 0, 50);
    Measure(State, [&] { return P.Traveller->TransformVectorThroughPortal(P.A, Vector); });
}
BENCHMARK(BM_TransformVectorThroughPortal);

static void BM_TransformVelocity(benchmark::State& State)
{
    FPlacedPair& P = Pair();
    FVector Velocity(-300, 0, 50);
    Measure(State, [&] { return P.Traveller->TransformVelocity(false, Velocity); });
}
BENCHMARK(BM_TransformVelocity);
