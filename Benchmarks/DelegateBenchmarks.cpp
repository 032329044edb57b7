// A multicast event with one weak object binding per listener, as every portal follows the camera's
// moves: the broadcast's own cost per binding, the listener's method doing next to nothing.
#include "Components/SceneComponent.h"
#include "UObject/DelegateObjectTraits.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
class UBenchMoveListener : public UObject
{
    DECLARE_CLASS(UBenchMoveListener, UObject)
public:
    int32 Moves = 0;
    void OnMoved(USceneComponent*, EUpdateTransformFlags, ETeleportType) { ++Moves; }
};
} // namespace

IMPLEMENT_CLASS(UBenchMoveListener, "/Script/DelegateBenchmarks")

// N listeners bound with AddUObject, each Add after other allocations of its owner (as a portal's set-up
// makes them); one broadcast per iteration. With many listeners the bindings no longer fit in the cache.
// No more than 10,000: the object array keeps its length, and benchmarks that run later (a collection
// visits every slot) would measure a far larger array than their own world's.
static void BM_BroadcastToWeakObjectBindings(benchmark::State& State)
{
    const int32 Count = int32(State.range(0));
    FTransformUpdated Event;
    std::vector<UBenchMoveListener*> Listeners;
    std::vector<std::unique_ptr<char[]>> Others;
    for (int32 I = 0; I < Count; ++I)
    {
        UBenchMoveListener* Listener = NewObject<UBenchMoveListener>();
        Listener->AddToRoot();
        Listeners.push_back(Listener);
        Others.push_back(std::make_unique<char[]>(256));
        Event.AddUObject(Listener, &UBenchMoveListener::OnMoved);
    }
    for (auto _ : State)
        Event.Broadcast(nullptr, EUpdateTransformFlags::None, ETeleportType::None);
    State.SetItemsProcessed(State.iterations() * Count);
    State.counters["per_binding"] = benchmark::Counter(
        double(Count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (Listeners[0]->Moves != int32(State.iterations()))
        State.SkipWithError("a listener missed a broadcast");
    for (UBenchMoveListener* Listener : Listeners)
        Listener->RemoveFromRoot();
    CollectGarbage();
}
BENCHMARK(BM_BroadcastToWeakObjectBindings)->Arg(1000)->Arg(10000);
