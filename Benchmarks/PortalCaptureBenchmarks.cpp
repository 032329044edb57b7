// Portal tick costs in a world of 1,000 paired portals: a portal the viewer does not face (the common
// case, paid by every portal every frame), the one portal that is faced and requests a capture, and
// every portal's callback when the camera moves.
#include "Camera/PlayerCameraManager.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "QM_PortalActor.h"
#include "QM_PortalCameraManagerComponent.h"
#include "World.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float Frame = 1.0f / 60.0f;

// 499 pairs on a grid far from the player, and one pair whose first portal stands 250 units in front
// of the camera, facing it; every portal has been set up by the time the benchmark runs.
struct FPortalBenchWorld
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("BenchPortals"));
    TArray<AQM_PortalActor*> Idle;
    AQM_PortalActor* Faced = nullptr;

    explicit FPortalBenchWorld(int32 PortalCount = 1000)
    {
        const double Eye = 500.0; // the character stands well below every entrance box
        Faced = World->SpawnActor<AQM_PortalActor>(FVector(250.0, 0.0, Eye), FRotator(0.0, 180.0, 0.0));
        AQM_PortalActor* FacedExit =
            World->SpawnActor<AQM_PortalActor>(FVector(-20000.0, 0.0, Eye), FRotator(0.0, 0.0, 0.0));
        Pair(Faced, FacedExit);
        Idle.Add(FacedExit);
        for (int32 I = 0; I + 2 < PortalCount; I += 2)
        {
            const FVector At(5000.0 + 400.0 * (I % 50), 400.0 * (I / 50), Eye);
            AQM_PortalActor* First = World->SpawnActor<AQM_PortalActor>(At, FRotator(0.0, 180.0, 0.0));
            AQM_PortalActor* Second =
                World->SpawnActor<AQM_PortalActor>(At + FVector(200.0, 0.0, 0.0), FRotator(0.0, 0.0, 0.0));
            Pair(First, Second);
            Idle.Add(First);
            Idle.Add(Second);
        }
        APlayerController* Controller = UGameplayStatics::CreatePlayer(World, 0, true);
        World->BeginPlay();
        UGameplayStatics::GetPlayerCameraManager(World, 0)->AddComponentByClass(
            UQM_PortalCameraManagerComponent::StaticClass(), false, FTransform::Identity, false);
        ACharacter* Player = UGameplayStatics::GetPlayerCharacter(World, 0);
        Player->BaseEyeHeight = float(Eye);
        Controller->SetControlRotation(FRotator(0.0, 0.0, 0.0));
        for (int32 I = 0; I < 4; ++I)
            World->Tick(Frame);
    }
    ~FPortalBenchWorld() { World->DestroyWorld(); }

    static void Pair(AQM_PortalActor* A, AQM_PortalActor* B)
    {
        A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(B);
        B->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(A);
    }
};

void ReportPerPortal(benchmark::State& State, int64 PortalsPerIteration)
{
    State.SetItemsProcessed(State.iterations() * PortalsPerIteration);
    State.counters["per_portal"] =
        benchmark::Counter(double(PortalsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// One frame's ticks of every portal that the viewer does not face.
static void BM_PortalTickNotFaced(benchmark::State& State)
{
    FPortalBenchWorld W(int32(State.range(0)));
    for (AQM_PortalActor* Portal : W.Idle)
        if (!Portal->bRenderingInitialised || Portal->StartCapture)
            State.SkipWithError("an idle portal is not set up, or is faced");
    for (auto _ : State)
        for (AQM_PortalActor* Portal : W.Idle)
            Portal->Tick(Frame);
    ReportPerPortal(State, W.Idle.Num());
    State.counters["portals_in_world"] = double(State.range(0));
}
BENCHMARK(BM_PortalTickNotFaced)->Arg(1000)->Arg(100);

// One move of the camera as every bound portal sees it: the camera manager root's TransformUpdated,
// which calls each portal's view-move handler (all but one of them neither faced nor capturing).
static void BM_PortalViewMovedNotFaced(benchmark::State& State)
{
    FPortalBenchWorld W(int32(State.range(0)));
    USceneComponent* Root = UGameplayStatics::GetPlayerCameraManager(W.World, 0)->GetRootComponent();
    if (!Root->TransformUpdated.IsBound())
        State.SkipWithError("no portal is bound to the camera's moves");
    for (auto _ : State)
        Root->TransformUpdated.Broadcast(Root, EUpdateTransformFlags::None, ETeleportType::None);
    for (AQM_PortalActor* Portal : W.Idle)
        if (Portal->StartCapture)
            State.SkipWithError("an idle portal started capturing");
    ReportPerPortal(State, W.Idle.Num() + 1);
}
BENCHMARK(BM_PortalViewMovedNotFaced)->Arg(1000);

// The tick of the faced portal: facing test, clip plane, projection copy and the deferred capture request.
static void BM_PortalTickFacedRequestsCapture(benchmark::State& State)
{
    FPortalBenchWorld W;
    const int32 Before = W.Faced->SceneCaptureComponent->TextureTarget->CaptureCount;
    for (auto _ : State)
        W.Faced->Tick(Frame);
    ReportPerPortal(State, 1);
    W.World->Tick(Frame); // renders the queued request
    if (!W.Faced->StartCapture || W.Faced->SceneCaptureComponent->TextureTarget->CaptureCount == Before)
        State.SkipWithError("the faced portal did not request a capture");
}
BENCHMARK(BM_PortalTickFacedRequestsCapture);
