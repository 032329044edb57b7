// The plug-in's cost beside the world it is in: a world of 1,000 paired portals, 100 crates with
// travellers and 20 streamed levels with their level stream managers, whose player's camera faces two
// portals, against the same world with plain actors in place of portals, managers and travellers.
// Both worlds live in one process and run in alternating blocks of frames, so that whatever else the
// machine does falls on both alike; the counters give the frame cost of each, their ratio, the
// plug-in's share in milliseconds per frame, the cost of one idle portal tick inside the world and the
// heap allocations of each world's frame.
#include "AllocationCount.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/LevelContentRegistry.h"
#include "Engine/LevelStreamingDynamic.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Level.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "Rendering/SceneRenderer.h"
#include "StaticMesh.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr float Frame = 1.0f / 60.0f;
constexpr int32 LevelCount = 20;
constexpr int32 CrateCount = 100;
// One entrance in the persistent level and one exit in each streamed level (the player faces the
// entrances of the first two levels), and pairs on a grid for the rest.
constexpr int32 PortalCount = 1000;
constexpr int32 GridPairs = (PortalCount - 2 * LevelCount) / 2;
constexpr int32 SceneryPerLevel = 30;
constexpr double Eye = 100.0;
constexpr int32 FramesPerBlock = 8;

FVector GridAt(int32 Pair)
{
    return FVector(1500.0 + 600.0 * (Pair % 24), -6000.0 + 600.0 * (Pair / 24), Eye);
}
FVector LevelOrigin(int32 Level)
{
    return FVector(-20000.0 - 4000.0 * (Level % 5), -8000.0 + 4000.0 * (Level / 5), 0.0);
}
// The entrances of levels 0 and 1 stand in front of the player, facing the camera.
FVector EntranceAt(int32 Level)
{
    if (Level < 2)
        return FVector(450.0, Level == 0 ? -160.0 : 160.0, Eye);
    return FVector(-9000.0, -5700.0 + 600.0 * Level, Eye);
}
FVector CrateAt(int32 Crate)
{
    return FVector(1000.0 + 120.0 * (Crate % 10), 7000.0 + 120.0 * (Crate / 10), 40.0);
}
FString LevelAsset(bool bPortals, int32 Level)
{
    return FString::Printf("/Game/Maps/Bench%sRoom%d", bPortals ? "Portal" : "Plain", Level);
}
FName LevelTag(int32 Level)
{
    return FName(*FString::Printf("Room%d", Level));
}

// The primitives of a portal as construction leaves them: what a plain stand-in carries instead.
struct FPrimitiveShape
{
    UClass* Class = nullptr;
    FTransform Relative;
    UStaticMesh* Mesh = nullptr;
    FVector BoxExtent = FVector::ZeroVector;
    FName Profile;
    bool bVisibleUntilFaced = true;
};

const TArray<FPrimitiveShape>& PortalShapes()
{
    static const TArray<FPrimitiveShape> Shapes = []
    {
        TArray<FPrimitiveShape> Out;
        UWorld* Scratch = UWorld::CreateWorld(EWorldType::Game, FName("BenchPortalShape"));
        auto* Portal = Scratch->SpawnActor<AQM_PortalActor>();
        for (UActorComponent* Component : Portal->GetOwnedComponents())
        {
            auto* Primitive = Cast<UPrimitiveComponent>(Component);
            if (!Primitive)
                continue;
            FPrimitiveShape Shape;
            Shape.Class = Primitive->GetClass();
            Shape.Relative = Primitive->GetRelativeTransform();
            if (auto* Mesh = Cast<UStaticMeshComponent>(Primitive))
                Shape.Mesh = Mesh->GetStaticMesh();
            if (auto* Box = Cast<UBoxComponent>(Primitive))
                Shape.BoxExtent = Box->GetUnscaledBoxExtent();
            Shape.Profile = Primitive->GetCollisionProfileName();
            // The portal picture shows only while faced; the rest stays as construction left it.
            Shape.bVisibleUntilFaced = Primitive != Portal->PortalMeshComponent.Get();
            Out.Add(Shape);
        }
        Scratch->DestroyWorld();
        return Out;
    }();
    return Shapes;
}

ULevel* NoLevel = nullptr;

// Where a location given in a level's own coordinates lies in the world (levels sit at an offset).
FVector InLevel(const ULevel* Level, const FVector& Local)
{
    return Level ? Level->LevelTransform.TransformPosition(Local) : Local;
}

// A plain actor with a portal's primitives, where the portal world has a portal.
AActor* PlaceStandIn(UWorld* World, const FVector& At, double Yaw, bool bFaced, ULevel* Level = NoLevel)
{
    FActorSpawnParameters Params;
    Params.OverrideLevel = Level;
    AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
    Actor->AddComponentByClass(USceneComponent::StaticClass(), false, FTransform::Identity, false);
    for (const FPrimitiveShape& Shape : PortalShapes())
    {
        auto* Primitive =
            Cast<UPrimitiveComponent>(Actor->AddComponentByClass(Shape.Class, false, Shape.Relative, true));
        if (auto* Mesh = Cast<UStaticMeshComponent>(Primitive))
            Mesh->SetStaticMesh(Shape.Mesh);
        if (auto* Box = Cast<UBoxComponent>(Primitive))
            Box->SetBoxExtent(Shape.BoxExtent, false);
        Primitive->SetCollisionProfileName(Shape.Profile, false);
        Primitive->SetVisibility(Shape.bVisibleUntilFaced || bFaced, false);
        Actor->FinishAddComponent(Primitive, false, Shape.Relative);
    }
    Actor->SetActorLocationAndRotation(InLevel(Level, At), FRotator(0.0, Yaw, 0.0));
    return Actor;
}

AQM_PortalActor* PlacePortal(UWorld* World, const FVector& At, double Yaw, FName Tag = NAME_None,
                             ULevel* Level = NoLevel)
{
    FActorSpawnParameters Params;
    Params.OverrideLevel = Level;
    Params.bDeferConstruction = true;
    const FTransform Transform(FRotator(0.0, Yaw, 0.0), At);
    auto* Portal = World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), Transform, Params);
    if (!Tag.IsNone())
        Portal->Tags.Add(Tag);
    Portal->FinishSpawning(Transform);
    return Portal;
}

void Pair(AQM_PortalActor* A, AQM_PortalActor* B)
{
    A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(B);
    B->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(A);
}

// Scenery that both worlds share: the same actors in the same places.
void PlaceScenery(UWorld* World, ULevel* Level, int32 Index)
{
    FActorSpawnParameters Params;
    Params.OverrideLevel = Level;
    AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
    auto* Mesh = Cast<UStaticMeshComponent>(
        Actor->AddComponentByClass(UStaticMeshComponent::StaticClass(), false, FTransform::Identity, false));
    Mesh->SetStaticMesh(
        LoadObject<UStaticMesh>(nullptr, "/Quillmere/Portals/Mesh/PortalElipseWay.PortalElipseWay"));
    Mesh->SetCollisionProfileName(FName("BlockAll"), false);
    Actor->SetActorLocation(
        InLevel(Level, FVector(-300.0 - 300.0 * (Index % 6), -750.0 + 300.0 * (Index / 6), 50.0)));
}

void RegisterLevels()
{
    static const bool bRegistered = []
    {
        for (int32 Level = 0; Level < LevelCount; ++Level)
        {
            FLevelContentRegistry::RegisterLevelAsset(LevelAsset(true, Level),
                                                      [Level](UWorld* World, ULevel* Into)
                                                      {
                                                          // The exit looks out over the level, away from the
                                                          // rest of the world.
                                                          PlacePortal(World, FVector(0.0, 0.0, Eye), 180.0,
                                                                      LevelTag(Level), Into);
                                                          for (int32 I = 0; I < SceneryPerLevel; ++I)
                                                              PlaceScenery(World, Into, I);
                                                      });
            FLevelContentRegistry::RegisterLevelAsset(LevelAsset(false, Level),
                                                      [](UWorld* World, ULevel* Into)
                                                      {
                                                          PlaceStandIn(World, FVector(0.0, 0.0, Eye), 180.0,
                                                                       false, Into);
                                                          for (int32 I = 0; I < SceneryPerLevel; ++I)
                                                              PlaceScenery(World, Into, I);
                                                      });
        }
        return true;
    }();
    (void)bRegistered;
}

AActor* PlaceCrate(UWorld* World, int32 Index, bool bTraveller)
{
    AActor* Crate = World->SpawnActor(AActor::StaticClass(), nullptr);
    auto* Body = Cast<UBoxComponent>(
        Crate->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
    Body->SetCollisionProfileName(FName("PhysicsActor"), false);
    Crate->SetActorLocation(CrateAt(Index));
    if (bTraveller)
        Crate->AddComponentByClass(UQM_PortalActorComponent::StaticClass(), false, FTransform::Identity,
                                   false);
    return Crate;
}

// One of the two worlds, built, begun and run until every level is in and every portal set up.
struct FBenchWorld
{
    UWorld* World = nullptr;
    bool bPortals = false;
    AQM_PortalActor* Faced[2] = {nullptr, nullptr};
    TArray<AQM_PortalActor*> Idle;
    APlayerController* Controller = nullptr;
    double FrameSeconds = 0.0;
    int64 Frames = 0;
    int64 Allocations = 0;

    explicit FBenchWorld(bool bInPortals) : bPortals(bInPortals)
    {
        RegisterLevels();
        World =
            UWorld::CreateWorld(EWorldType::Game, FName(bPortals ? "BenchPortalWorld" : "BenchPlainWorld"));
        if (bPortals)
        {
            auto* Hub = World->SpawnActor<AQM_PortalHub>();
            // The levels stay in for the whole run: a steady world, frame after frame.
            Hub->LevelHiddenDelaySeconds = 1.0e6f;
            Hub->LevelUnloadDelaySeconds = 1.0e6f;
        }
        else
        {
            World->SpawnActor(AActor::StaticClass(), nullptr); // in place of the hub
        }
        for (int32 P = 0; P < GridPairs; ++P)
        {
            const FVector At = GridAt(P);
            const FVector Other = At + FVector(200.0, 0.0, 0.0);
            if (bPortals)
            {
                AQM_PortalActor* First = PlacePortal(World, At, 180.0);
                AQM_PortalActor* Second = PlacePortal(World, Other, 0.0);
                Pair(First, Second);
                Idle.Add(First);
                Idle.Add(Second);
            }
            else
            {
                PlaceStandIn(World, At, 180.0, false);
                PlaceStandIn(World, Other, 0.0, false);
            }
        }
        for (int32 Level = 0; Level < LevelCount; ++Level)
        {
            if (bPortals)
            {
                AQM_PortalActor* Entrance = PlacePortal(World, EntranceAt(Level), 180.0, LevelTag(Level));
                if (Level < 2)
                    Faced[Level] = Entrance;
                else
                    Idle.Add(Entrance);
                PlaceManager(Level);
            }
            else
            {
                PlaceStandIn(World, EntranceAt(Level), 180.0, Level < 2);
                AActor* InPlace = World->SpawnActor(AActor::StaticClass(), nullptr);
                InPlace->AddComponentByClass(USceneComponent::StaticClass(), false,
                                             FTransform(LevelOrigin(Level)), false);
            }
        }
        for (int32 Crate = 0; Crate < CrateCount; ++Crate)
            PlaceCrate(World, Crate, bPortals);

        // Every world draws its main view; the portal world's capture components would make the
        // renderer on their own, the plain world asks for it.
        USceneRenderer::Get(World);
        Controller = UGameplayStatics::CreatePlayer(World, 0, true);
        if (bPortals)
            UGameplayStatics::GetPlayerCameraManager(World, 0)->AddComponentByClass(
                UQM_PortalCameraManagerComponent::StaticClass(), false, FTransform::Identity, false);
        World->BeginPlay();
        if (!bPortals)
        {
            for (int32 Level = 0; Level < LevelCount; ++Level)
            {
                bool bOk = false;
                ULevelStreamingDynamic::LoadLevelInstance(World, LevelAsset(false, Level), LevelOrigin(Level),
                                                          FRotator::ZeroRotator, bOk);
            }
        }
        ACharacter* Player = UGameplayStatics::GetPlayerCharacter(World, 0);
        Player->SetActorLocation(FVector(0.0, 0.0, 0.0));
        Player->BaseEyeHeight = float(Eye);
        Controller->SetControlRotation(FRotator(0.0, 0.0, 0.0));
        for (int32 I = 0; I < 30; ++I)
            World->Tick(Frame);
        if (bPortals)
            CollectStreamedExits();
    }
    ~FBenchWorld() { World->DestroyWorld(); }
    FBenchWorld(const FBenchWorld&) = delete;
    FBenchWorld& operator=(const FBenchWorld&) = delete;

    void PlaceManager(int32 Level)
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        const FTransform At(LevelOrigin(Level));
        auto* Manager = World->SpawnActor<AQM_PortalLevelStreamManager>(
            AQM_PortalLevelStreamManager::StaticClass(), At, Params);
        Manager->LevelToLoad = TSoftObjectPtr<UWorld>(
            FSoftObjectPath(LevelAsset(true, Level) + "." + FString::Printf("BenchPortalRoom%d", Level)));
        Manager->StartLoaded = true;
        FQM_PortalPairs Pairs;
        TArray<AActor*> Entrances;
        UGameplayStatics::GetAllActorsOfClass(World, AQM_PortalActor::StaticClass(), Entrances);
        for (AActor* Candidate : Entrances)
        {
            if (Candidate->ActorHasTag(LevelTag(Level)))
                Pairs.Entrance = TSoftObjectPtr<AQM_PortalActor>(Cast<AQM_PortalActor>(Candidate));
        }
        Manager->PortalPairs.Add(Pairs);
        Manager->FinishSpawning(At);
    }

    // The exits that came in with the levels are idle portals too.
    void CollectStreamedExits()
    {
        TArray<AActor*> Portals;
        UGameplayStatics::GetAllActorsOfClass(World, AQM_PortalActor::StaticClass(), Portals);
        for (AActor* Actor : Portals)
        {
            auto* Portal = Cast<AQM_PortalActor>(Actor);
            if (Portal != Faced[0] && Portal != Faced[1] && !Idle.Contains(Portal))
                Idle.Add(Portal);
        }
    }

    /** Why the world is not the one to measure; empty when it is. */
    FString CheckSetUp() const
    {
        TArray<AActor*> Actors;
        UGameplayStatics::GetAllActorsOfClass(World, AActor::StaticClass(), Actors);
        int32 Levels = World->GetLevels().Num() - 1;
        if (Levels != LevelCount)
            return FString::Printf("%d of %d levels streamed in", Levels, LevelCount);
        if (!bPortals)
            return FString();
        if (Idle.Num() + 2 != PortalCount)
            return FString::Printf("%d portals instead of %d", Idle.Num() + 2, PortalCount);
        for (AQM_PortalActor* Portal : Idle)
        {
            if (!Portal->bRenderingInitialised || Portal->StartCapture ||
                Portal->TargetPortal.Get() == nullptr)
                return FString("an idle portal is unpaired, not set up, or faced");
        }
        for (AQM_PortalActor* Portal : Faced)
        {
            if (!Portal->StartCapture)
                return FString("a faced portal does not capture");
        }
        return FString();
    }

    int32 CaptureCount() const
    {
        const UTextureRenderTarget2D* Target =
            bPortals ? Faced[0]->SceneCaptureComponent->TextureTarget.Get() : nullptr;
        return Target ? Target->CaptureCount : 0;
    }

    // Not inlined, so that a profiler can collect inside it alone (valgrind --toggle-collect=*RunBlock*).
    [[gnu::noinline]] void RunBlock()
    {
        const int64 AllocationsBefore = BenchAllocationCount();
        const auto Start = std::chrono::steady_clock::now();
        for (int32 I = 0; I < FramesPerBlock; ++I)
        {
            // The player looks about a little, as players do: the camera moves every frame, and the
            // faced portals' captures follow it.
            Controller->SetControlRotation(FRotator(0.0, (I % 2) ? 0.5 : -0.5, 0.0));
            World->Tick(Frame);
        }
        FrameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Allocations += BenchAllocationCount() - AllocationsBefore;
        Frames += FramesPerBlock;
    }
};

double SecondsOf(const std::chrono::steady_clock::time_point& Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}
} // namespace

// Blocks of frames of the portal world and of the plain world, one after the other, and between them
// one tick of every idle portal of the portal world.
static void BM_WorldPortalsAgainstPlainActors(benchmark::State& State)
{
    FBenchWorld Portals(true);
    FBenchWorld Plain(false);
    for (const FBenchWorld* W : {&Portals, &Plain})
    {
        const FString Problem = W->CheckSetUp();
        if (!Problem.IsEmpty())
        {
            State.SkipWithError(*Problem);
            return;
        }
    }
    const int32 CapturesBefore = Portals.CaptureCount();
    double IdleSeconds = 0.0;
    int64 IdleTicks = 0;
    for (auto _ : State)
    {
        Portals.RunBlock();
        Plain.RunBlock();
        const auto Start = std::chrono::steady_clock::now();
        for (AQM_PortalActor* Portal : Portals.Idle)
            Portal->Tick(Frame);
        IdleSeconds += SecondsOf(Start);
        IdleTicks += Portals.Idle.Num();
    }
    const double PortalMs = 1000.0 * Portals.FrameSeconds / double(Portals.Frames);
    const double PlainMs = 1000.0 * Plain.FrameSeconds / double(Plain.Frames);
    State.counters["portal_world_ms"] = PortalMs;
    State.counters["plain_world_ms"] = PlainMs;
    State.counters["ratio"] = PortalMs / PlainMs;
    State.counters["plugin_share_ms"] = PortalMs - PlainMs;
    State.counters["idle_tick_ns"] = 1.0e9 * IdleSeconds / double(IdleTicks);
    State.counters["portal_allocs_per_frame"] = double(Portals.Allocations) / double(Portals.Frames);
    State.counters["plain_allocs_per_frame"] = double(Plain.Allocations) / double(Plain.Frames);
    State.counters["captures_per_frame"] =
        double(Portals.CaptureCount() - CapturesBefore) / double(Portals.Frames);

    // One faced portal's capture as the render step runs it, on its own: the cost of one capture.
    USceneRenderer* Renderer = USceneRenderer::Find(Portals.World);
    USceneCaptureComponent2D* Capture = Portals.Faced[0]->SceneCaptureComponent.Get();
    constexpr int32 CaptureRuns = 200;
    const auto CaptureStart = std::chrono::steady_clock::now();
    for (int32 I = 0; I < CaptureRuns; ++I)
        Renderer->ExecuteCapture(Capture);
    State.counters["capture_us"] = 1.0e6 * SecondsOf(CaptureStart) / double(CaptureRuns);
    State.counters["capture_drawn"] = double(Capture->TextureTarget->LastCapture.DrawnPrimitives.Num());
}
BENCHMARK(BM_WorldPortalsAgainstPlainActors)->Unit(benchmark::kMillisecond);
