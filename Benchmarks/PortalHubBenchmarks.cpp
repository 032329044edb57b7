// Hub registration costs: the BeginPlay of a world of 1,000 or 10,000 portals against the same world
// of plain actors (every portal registers with the hub, which runs the pairing each time), and one
// portal arriving during play among 10,000 portals and 20 level stream managers.
#include "Kismet/GameplayStatics.h"
#include "QM_PortalActor.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr int32 ManagerCount = 20;

FName Tag(const char* Prefix, int32 Index)
{
    return FName((std::string(Prefix) + std::to_string(Index)).c_str());
}

// A world of Count portals on a grid, far enough apart that no entrance boxes touch, tagged in twos
// ("Pair_N"), plus twenty managers registered with the world's hub before play. Each manager lists
// one pair whose entrance (one of the portals, tagged "Level_K") waits for an exit with its tag; all
// exits but the last manager's are placed too, so one entrance is still waiting when play has begun.
// With bPlain the same places hold plain actors with the same tags, and there are no managers. Both
// have local player 0, spawned last.
struct FRegistrationWorld
{
    UWorld* World = nullptr;
    AQM_PortalHub* Hub = nullptr;
    TArray<AQM_PortalLevelStreamManager*> Managers;

    FRegistrationWorld(int32 Count, bool bPlain)
    {
        static int32 Made = 0;
        World = UWorld::CreateWorld(EWorldType::Game, Tag("BenchHub", Made++));
        if (!bPlain)
            Hub = AQM_PortalHub::GetPortalHub(World);
        for (int32 Index = 0; Index < Count; ++Index)
        {
            const FVector At(400.0 * (Index % 100), 400.0 * (Index / 100), 0.0);
            AActor* Placed = bPlain ? World->SpawnActor<AActor>(At, FRotator::ZeroRotator)
                                    : World->SpawnActor<AQM_PortalActor>(At, FRotator::ZeroRotator);
            const bool bEntrance = Index < ManagerCount;
            const bool bExit = !bEntrance && Index < 2 * ManagerCount - 1;
            if (bEntrance || bExit)
                Placed->Tags.Add(Tag("Level_", Index % ManagerCount));
            else
                Placed->Tags.Add(Tag("Pair_", Index / 2));
            if (!bPlain && bEntrance)
                Managers.Add(MakeManager(static_cast<AQM_PortalActor*>(Placed)));
        }
        for (AQM_PortalLevelStreamManager* Manager : Managers)
            Hub->RegisterLevelStreamManager(Manager);
        UGameplayStatics::CreatePlayer(World, 0, true);
    }
    ~FRegistrationWorld() { World->DestroyWorld(); }

    AQM_PortalLevelStreamManager* MakeManager(AQM_PortalActor* Entrance)
    {
        auto* Manager = World->SpawnActor<AQM_PortalLevelStreamManager>();
        FQM_PortalPairs Pair;
        Pair.Entrance = TSoftObjectPtr<AQM_PortalActor>(Entrance);
        Manager->PortalPairs.Add(Pair);
        return Manager;
    }
};

double SecondsOfBeginPlay(int32 Count, bool bPlain)
{
    FRegistrationWorld W(Count, bPlain);
    const auto Start = std::chrono::steady_clock::now();
    W.World->BeginPlay();
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    return Took.count();
}
} // namespace

// Each iteration begins play in four fresh worlds, one after the other: 1,000 plain actors, 1,000
// portals, 10,000 plain actors, 10,000 portals. The time is that of the 10,000 portals; the counters
// compare them with the plain actors ("ratio_*", goal at most 20 at 10,000) and 10,000 portals with
// 1,000 ("growth_10x", goal at most 15).
static void BM_HubBeginPlayOfPortals(benchmark::State& State)
{
    double Plain1k = 0.0, Portals1k = 0.0, Plain10k = 0.0, Portals10k = 0.0;
    for (auto _ : State)
    {
        Plain1k += SecondsOfBeginPlay(1000, true);
        Portals1k += SecondsOfBeginPlay(1000, false);
        Plain10k += SecondsOfBeginPlay(10000, true);
        const double Took = SecondsOfBeginPlay(10000, false);
        Portals10k += Took;
        State.SetIterationTime(Took);
    }
    const double Runs = double(State.iterations());
    State.counters["portals_1k_ms"] = 1e3 * Portals1k / Runs;
    State.counters["plain_1k_ms"] = 1e3 * Plain1k / Runs;
    State.counters["portals_10k_ms"] = 1e3 * Portals10k / Runs;
    State.counters["plain_10k_ms"] = 1e3 * Plain10k / Runs;
    State.counters["ratio_1k"] = Portals1k / Plain1k;
    State.counters["ratio_10k"] = Portals10k / Plain10k;
    State.counters["growth_10x"] = Portals10k / Portals1k;
}
BENCHMARK(BM_HubBeginPlayOfPortals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One portal arrives during play (spawned, its construction script run, begun play: registration and
// pairing) among 10,000 registered portals and 20 managers, completing the one waiting pair; between
// iterations it leaves again (untimed), which resets that entrance for the next arrival. Goal: under
// 50 microseconds.
static void BM_HubPortalArrivesDuringPlay(benchmark::State& State)
{
    FRegistrationWorld W(10000, false);
    W.World->BeginPlay();
    AQM_PortalActor* Waiting = W.Managers.Last()->PortalPairs[0].Entrance.Get();
    int32 Paired = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        const FTransform At(FRotator::ZeroRotator, FVector(-1000.0, -1000.0, 0.0));
        auto* Arriving = W.World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), At, Params);
        Arriving->Tags.Add(Tag("Level_", ManagerCount - 1));
        State.ResumeTiming();

        Arriving->FinishSpawning(At);

        State.PauseTiming();
        Paired += Waiting->TargetPortal.Get() == Arriving;
        Arriving->Destroy();
        if (State.iterations() % 2048 == 0)
            CollectGarbage();
        State.ResumeTiming();
    }
    if (Paired != int32(State.iterations()))
        State.SkipWithError("the arriving portal did not complete the waiting pair every time");
    State.counters["registered"] = double(W.Hub->RegisteredPortals.Num());
    State.counters["managers"] = double(W.Hub->RegisteredLevelStreamManagers.Num());
}
BENCHMARK(BM_HubPortalArrivesDuringPlay)->Unit(benchmark::kMicrosecond);
