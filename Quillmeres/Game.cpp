#include "Game.h"

#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalPlayerComponent.h"
#include "RegistrationReport.h"
#include "World.h"

#include <cstdio>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// Prints one line per event: the machine, the world time and what happened.
class FGameLog
{
public:
    FGameLog(const char* InMachine, const UWorld* InWorld) : Machine(InMachine), World(InWorld) {}
    void Event(const FString& Text) const
    {
        std::printf("[%s] t=%7.3f %s\n", Machine, World ? World->GetTimeSeconds() : 0.0, *Text);
        std::fflush(stdout);
    }

private:
    const char* Machine;
    const UWorld* World;
};

// What the demo must see happen for the road to count as complete.
struct FRoad
{
    bool bPaired = false;
    bool bCaptured = false;
    bool bCaptureStopped = false;
    bool bEntered = false;
    bool bCrossed = false;
    bool bLeft = false;
    bool bUnpaired = false;

    bool IsComplete() const
    {
        return bPaired && bCaptured && bCaptureStopped && bEntered && bCrossed && bLeft && bUnpaired;
    }
};

FRoad* GRoad = nullptr;
const FGameLog* GLog = nullptr;

// The crate's traveller is content: a Blueprint class of the traveller component reporting its events.
UClass* MakeCrateTravellerClass()
{
    UClass* Class = UClass::CreateContentClass("/Game/Blueprints/BP_CrateTraveller.BP_CrateTraveller_C",
                                               UQM_PortalActorComponent::StaticClass());
    Class->ImplementEvent<void()>("PreTeleportCallBack",
                                  [](UObject*)
                                  {
                                      GRoad->bEntered = true;
                                      GLog->Event("crate entered a portal and is tracked");
                                  });
    Class->ImplementEvent<void(bool, FVector, FRotator)>(
        "ActivePortalCallBack",
        [](UObject* Self, bool bAtTarget, FVector Location, FRotator)
        {
            GRoad->bCrossed = true;
            const auto* Traveller = static_cast<UQM_PortalActorComponent*>(Self);
            const FVector Velocity = Traveller->TransformComponent
                                         ? Traveller->TransformComponent->GetPhysicsLinearVelocity()
                                         : FVector::ZeroVector;
            GLog->Event(FString::Printf(
                "crate crossed to the %s side at (%.1f, %.1f, %.1f), velocity (%.1f, %.1f, %.1f)",
                bAtTarget ? "target" : "entrance", Location.X, Location.Y, Location.Z, Velocity.X, Velocity.Y,
                Velocity.Z));
        });
    Class->ImplementEvent<void()>("PostTeleportCallBack",
                                  [](UObject*)
                                  {
                                      GRoad->bLeft = true;
                                      GLog->Event("crate left the portal");
                                  });
    return Class;
}

AQM_PortalActor* SpawnPortal(UWorld* World, const FVector& Location, double Yaw, const char* Name,
                             const char* Tag)
{
    // Deferred, so that the portal carries its tag when it begins play, as a loaded level's portal does.
    FActorSpawnParameters Params;
    Params.Name = FName(Name);
    Params.bDeferConstruction = true;
    const FTransform Transform(FRotator(0.0, Yaw, 0.0), Location);
    auto* Portal = World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), Transform, Params);
    Portal->Tags.Add(FName(Tag));
    Portal->FinishSpawning(Transform);
    return Portal;
}

AActor* SpawnCrate(UWorld* World, UClass* TravellerClass)
{
    FActorSpawnParameters Params;
    Params.Name = FName("Crate");
    AActor* Crate = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
    UBoxComponent* Body = Cast<UBoxComponent>(
        Crate->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
    Body->SetCollisionProfileName(FName("PhysicsActor"), false);
    Crate->SetActorLocation(FVector(200.0, 0.0, 100.0));
    Crate->AddComponentByClass(TravellerClass, false, FTransform::Identity, false);
    return Crate;
}

int32 RunStandalone(const FGameOptions& Options)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("Hall"));
    FGameLog Log("standalone", World);
    FRoad Road;
    GRoad = &Road;
    GLog = &Log;

    // The hall: portal A faces the player start; the manager lists A as the entrance of a pair whose
    // exit is the cave's portal, tagged alike, which streams in a little later.
    AQM_PortalActor* HallPortal = SpawnPortal(World, FVector(600.0, 0.0, 100.0), 180.0, "HallPortal", "Cave");
    auto* Manager =
        World->SpawnActor<AQM_PortalLevelStreamManager>(FVector(0.0, 3000.0, 0.0), FRotator::ZeroRotator);
    // A manager registers with the hub only when it names a level to load.
    Manager->LevelToLoad = TSoftObjectPtr<UWorld>(FSoftObjectPath("/Game/Maps/Cave.Cave"));
    FQM_PortalPairs Pair;
    Pair.Entrance = TSoftObjectPtr<AQM_PortalActor>(HallPortal);
    Manager->PortalPairs.Add(Pair);
    AActor* Crate = SpawnCrate(World, MakeCrateTravellerClass());

    UGameplayStatics::CreatePlayer(World, 0, true);
    World->BeginPlay();
    Log.Event("world Hall begins play");

    AQM_PortalActor* CavePortal = nullptr;
    bool bWasCapturing = false;
    int32 LastCaptures = 0;
    bool bWasPaired = false;
    const int32 Frames = static_cast<int32>(Options.Seconds / FrameSeconds);
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        const double Time = World->GetTimeSeconds();
        if (!CavePortal && Time >= 0.5 && Time < 6.0)
        {
            CavePortal = SpawnPortal(World, FVector(0.0, 3000.0, 100.0), 90.0, "CavePortal", "cave");
            Log.Event("portal CavePortal streams in");
        }
        if (Frame == 90)
        {
            Crate->FindComponentByClass<UBoxComponent>()->SetSimulatePhysics(true);
            Crate->FindComponentByClass<UBoxComponent>()->SetPhysicsLinearVelocity(FVector(300.0, 0.0, 0.0));
            Log.Event("crate pushed towards HallPortal at 300 units/s");
        }
        if (APlayerController* Controller = UGameplayStatics::GetPlayerController(World, 0))
        {
            // Look at the hall portal for four seconds, then turn away.
            Controller->SetControlRotation(FRotator(0.0, Time < 4.0 ? 0.0 : 180.0, 0.0));
        }
        if (CavePortal && Time >= 6.0)
        {
            Log.Event("portal CavePortal streams out");
            CavePortal->Destroy();
            CavePortal = nullptr;
        }

        World->Tick(FrameSeconds);

        const bool bPaired = HallPortal->TargetPortal.Get() != nullptr;
        if (bPaired != bWasPaired)
        {
            (bPaired ? Road.bPaired : Road.bUnpaired) = true;
            Log.Event(bPaired
                          ? FString::Printf("hub paired HallPortal (channel %d) with CavePortal (channel %d)",
                                            int(HallPortal->PortalChannel),
                                            CavePortal ? int(CavePortal->PortalChannel) : -1)
                          : FString("hub unpaired HallPortal: no target, tick off, no capture"));
            bWasPaired = bPaired;
        }
        if (HallPortal->StartCapture != bWasCapturing)
        {
            if (!HallPortal->StartCapture)
                Road.bCaptureStopped = true;
            Log.Event(HallPortal->StartCapture ? "HallPortal faced: captures start"
                                               : "HallPortal not faced: captures stop");
            bWasCapturing = HallPortal->StartCapture;
        }
        const UTextureRenderTarget2D* Target = HallPortal->SceneCaptureComponent
                                                   ? HallPortal->SceneCaptureComponent->TextureTarget.Get()
                                                   : nullptr;
        if (Target && Target->CaptureCount != LastCaptures)
        {
            if (!Road.bCaptured)
                Log.Event(FString::Printf("first capture of HallPortal into a %dx%d render target",
                                          Target->SizeX, Target->SizeY));
            Road.bCaptured = true;
            LastCaptures = Target->CaptureCount;
        }
    }
    Log.Event(FString::Printf("HallPortal captured %d times", LastCaptures));
    World->DestroyWorld();
    GRoad = nullptr;
    GLog = nullptr;
    if (!Road.IsComplete())
    {
        std::fprintf(stderr,
                     "quillmeres: the road did not complete (paired %d, captured %d, stopped %d, entered %d, "
                     "crossed %d, left %d, unpaired %d)\n",
                     Road.bPaired, Road.bCaptured, Road.bCaptureStopped, Road.bEntered, Road.bCrossed,
                     Road.bLeft, Road.bUnpaired);
        return 1;
    }
    std::printf("road complete\n");
    return 0;
}
} // namespace

int32 RunQuillmeres(const FGameOptions& Options)
{
    for (const FString& Line : DescribeRegistration("/Script/Quillmere"))
        std::printf("%s\n", *Line);
    if (Options.NetMode != EGameNetMode::Standalone)
    {
        std::fprintf(stderr, "quillmeres: networked games are not available in this build\n");
        return 1;
    }
    return RunStandalone(Options);
}
