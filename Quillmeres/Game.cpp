#include "Game.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "DemoMap.h"
#include "Engine/LevelStreamingDynamic.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Level.h"
#include "NetGame.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "RegistrationReport.h"
#include "World.h"

#include <cstdio>
#include <map>
#include <memory>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// The machines of the running game, by world, for the log's machine column.
std::map<const UWorld*, FString>& MachineNames()
{
    static std::map<const UWorld*, FString> Names;
    return Names;
}

// One line per event: the machine, the world time and what happened.
void Log(const UWorld* World, const FString& Text)
{
    const auto Found = MachineNames().find(World);
    std::printf("[%-9s] t=%7.3f %s\n", Found == MachineNames().end() ? "?" : *Found->second,
                World ? World->GetTimeSeconds() : 0.0, *Text);
    std::fflush(stdout);
}

// The steps of the road of one event, as the walking player's machine sees them.
struct FRoad
{
    bool bLevelShown = false;
    bool bLevelLit = false;
    bool bPaired = false;
    bool bCaptured = false;
    bool bEntered = false;
    bool bCrossed = false;
    bool bCameraThrough = false;
    bool bLeft = false;
    bool bLevelHidden = false;
    bool bLevelUnloaded = false;

    bool IsComplete() const
    {
        return bLevelShown && bLevelLit && bPaired && bCaptured && bEntered && bCrossed && bCameraThrough &&
               bLeft && bLevelHidden && bLevelUnloaded;
    }
    void PrintMissing() const
    {
        const std::pair<const char*, bool> Steps[] = {{"level shown", bLevelShown},
                                                      {"level lit", bLevelLit},
                                                      {"pair made", bPaired},
                                                      {"capture", bCaptured},
                                                      {"entered", bEntered},
                                                      {"crossed", bCrossed},
                                                      {"camera through", bCameraThrough},
                                                      {"left", bLeft},
                                                      {"level hidden", bLevelHidden},
                                                      {"level unloaded", bLevelUnloaded}};
        std::fprintf(stderr, "quillmeres: the road did not complete; missing:");
        for (const auto& [Name, bDone] : Steps)
        {
            if (!bDone)
                std::fprintf(stderr, " [%s]", Name);
        }
        std::fprintf(stderr, "\n");
    }
};

FRoad* GRoad = nullptr;
const UWorld* GWalkerWorld = nullptr;

// The hub's player component class in this game: content reporting the traveller's events.
UClass* ReportingPlayerClass()
{
    static UClass* Class = []
    {
        UClass* Made = UClass::CreateContentClass("/Game/Blueprints/BP_PortalPlayer.BP_PortalPlayer_C",
                                                  UQM_PortalPlayerComponent::StaticClass());
        const auto IsWalker = [](UObject* Self)
        {
            const auto* Player = static_cast<UQM_PortalPlayerComponent*>(Self);
            return GRoad && Self->GetWorld() == GWalkerWorld && Player->OwnerCharacter &&
                   Player->OwnerCharacter->GetLocalRole() != ROLE_SimulatedProxy;
        };
        Made->ImplementEvent<void()>(
            "PreTeleportCallBack",
            [IsWalker](UObject* Self)
            {
                const auto* Player = static_cast<UQM_PortalPlayerComponent*>(Self);
                if (IsWalker(Self))
                    GRoad->bEntered = true;
                Log(Self->GetWorld(), "player of " + UObject::GetNameSafe(Player->GetOwner()) + " enters " +
                                          Player->TrackedPortal.GetAssetName() + FString(" ") +
                                          UObject::GetNameSafe(Player->TrackedPortal.Get()));
            });
        Made->ImplementEvent<void(bool, FVector, FRotator)>(
            "ActivePortalCallBack",
            [IsWalker](UObject* Self, bool bAtTarget, FVector Location, FRotator Rotation)
            {
                const auto* Player = static_cast<UQM_PortalPlayerComponent*>(Self);
                if (IsWalker(Self))
                    GRoad->bCrossed = true;
                const FVector Velocity =
                    Player->MovementComponent ? Player->MovementComponent->Velocity : FVector::ZeroVector;
                Log(Self->GetWorld(),
                    FString::Printf(
                        "player crosses to the %s side: at (%.0f, %.0f, %.0f) yaw %.0f, velocity (%.0f, "
                        "%.0f, %.0f)",
                        bAtTarget ? "target's" : "tracked portal's", Location.X, Location.Y, Location.Z,
                        Rotation.Yaw, Velocity.X, Velocity.Y, Velocity.Z));
            });
        Made->ImplementEvent<void()>("PostTeleportCallBack",
                                     [IsWalker](UObject* Self)
                                     {
                                         if (IsWalker(Self))
                                             GRoad->bLeft = true;
                                         Log(Self->GetWorld(), "player leaves the portal");
                                     });
        return Made;
    }();
    return Class;
}

// A crate with a plain traveller, pushed through the hall's own portal pair: content reporting the
// traveller's events, which stops the crate once it has come out on the far side.
UClass* CrateTravellerClass()
{
    static UClass* Class = []
    {
        UClass* Made = UClass::CreateContentClass("/Game/Blueprints/BP_CrateTraveller.BP_CrateTraveller_C",
                                                  UQM_PortalActorComponent::StaticClass());
        Made->ImplementEvent<void()>("PreTeleportCallBack", [](UObject* Self)
                                     { Log(Self->GetWorld(), "crate enters HallPortalA"); });
        Made->ImplementEvent<void(bool, FVector, FRotator)>(
            "ActivePortalCallBack",
            [](UObject* Self, bool, FVector Location, FRotator)
            {
                const auto* Traveller = static_cast<UQM_PortalActorComponent*>(Self);
                const FVector Velocity = Traveller->TransformComponent
                                             ? Traveller->TransformComponent->GetPhysicsLinearVelocity()
                                             : FVector::ZeroVector;
                Log(Self->GetWorld(),
                    FString::Printf(
                        "crate crosses to HallPortalB: at (%.0f, %.0f, %.0f), velocity (%.0f, %.0f, %.0f)",
                        Location.X, Location.Y, Location.Z, Velocity.X, Velocity.Y, Velocity.Z));
            });
        Made->ImplementEvent<void()>("PostTeleportCallBack",
                                     [](UObject* Self)
                                     {
                                         auto* Traveller = static_cast<UQM_PortalActorComponent*>(Self);
                                         if (Traveller->TransformComponent)
                                             Traveller->TransformComponent->SetPhysicsLinearVelocity(
                                                 FVector::ZeroVector);
                                         Log(Self->GetWorld(), "crate leaves the portal and comes to rest");
                                     });
        return Made;
    }();
    return Class;
}

void PushCrate(UWorld* World)
{
    FActorSpawnParameters Params;
    Params.Name = FName("Crate");
    AActor* Crate = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
    auto* Body = Cast<UBoxComponent>(
        Crate->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
    Body->SetCollisionProfileName(FName("PhysicsActor"), false);
    Crate->SetActorLocation(FVector(200.0, 400.0, 100.0));
    Crate->AddComponentByClass(CrateTravellerClass(), false, FTransform::Identity, false);
    Body->SetSimulatePhysics(true);
    Body->SetPhysicsLinearVelocity(FVector(300.0, 0.0, 0.0));
    Log(World, "crate pushed towards HallPortalA at 300 units/s");
}

// Watches the walking player's machine and reports what changed since the last frame.
class FRoadWatcher
{
public:
    FRoadWatcher(UWorld* InWorld, FRoad& InRoad) : World(InWorld), Road(InRoad) {}

    void Frame()
    {
        WatchLevel();
        WatchPortal();
        WatchCamera();
    }

private:
    AQM_PortalActor* Entrance() const
    {
        return Cast<AQM_PortalActor>(StaticFindObjectInOuter(World->PersistentLevel, FName("CaveEntrance")));
    }

    void WatchLevel()
    {
        const ULevelStreamingSubsystem* Streaming = ULevelStreamingSubsystem::Find(World);
        ULevelStreaming* Cave = nullptr;
        if (Streaming)
        {
            for (ULevelStreaming* Level : Streaming->GetStreamingLevels())
            {
                if (Level->GetWorldAssetPackageFName().ToString().EndsWith("Cave_QML"))
                    Cave = Level;
            }
        }
        const ELevelStreamingState State =
            Cave ? Cave->GetLevelStreamingState() : ELevelStreamingState::Removed;
        if (State != LastState)
        {
            Log(World, FString("level Cave_QML: ") + LexToString(LastState) + " -> " + LexToString(State));
            if (State == ELevelStreamingState::LoadedVisible)
                Road.bLevelShown = true;
            if (Road.bLevelShown && LastState == ELevelStreamingState::LoadedVisible)
                Road.bLevelHidden = true;
            if (Road.bLevelHidden &&
                (State == ELevelStreamingState::Unloaded || State == ELevelStreamingState::Removed))
                Road.bLevelUnloaded = true;
            LastState = State;
        }
        const AQM_PortalHub* Hub = AQM_PortalHub::GetPortalHub(World);
        const bool bLit = Hub && Hub->AppliedLightingLevels.Contains(FString("Cave"));
        if (bLit && !bWasLit && State != ELevelStreamingState::Removed)
        {
            Road.bLevelLit = true;
            Log(World, "level Cave lit on lighting channel 1");
        }
        bWasLit = bLit;
    }

    void WatchPortal()
    {
        const AQM_PortalActor* Portal = Entrance();
        if (!Portal)
            return;
        const AQM_PortalActor* Target = Portal->TargetPortal.Get();
        if ((Target != nullptr) != bWasPaired)
        {
            bWasPaired = Target != nullptr;
            if (bWasPaired)
                Road.bPaired = true;
            Log(World, bWasPaired
                           ? FString::Printf("hub pairs CaveEntrance (channel %d) with %s (channel %d)",
                                             int(Portal->PortalChannel), *Target->GetName(),
                                             int(Target->PortalChannel))
                           : FString("CaveEntrance is unpaired"));
        }
        if (Portal->StartCapture != bWasCapturing)
        {
            bWasCapturing = Portal->StartCapture;
            Log(World, bWasCapturing ? "CaveEntrance faced: captures start"
                                     : "CaveEntrance not faced: captures stop");
        }
        const UTextureRenderTarget2D* Picture =
            Portal->SceneCaptureComponent ? Portal->SceneCaptureComponent->TextureTarget.Get() : nullptr;
        const int32 Captures = Picture ? Picture->CaptureCount : 0;
        if (Captures > LastCaptures && !Road.bCaptured)
        {
            Road.bCaptured = true;
            Log(World,
                FString::Printf("CaveEntrance shows the cave: first capture into a %dx%d render target",
                                Picture->SizeX, Picture->SizeY));
        }
        LastCaptures = Captures;
    }

    void WatchCamera()
    {
        const APlayerCameraManager* Manager = UGameplayStatics::GetPlayerCameraManager(World, 0);
        const UQM_PortalCameraManagerComponent* Camera =
            Manager ? Manager->FindComponentByClass<UQM_PortalCameraManagerComponent>() : nullptr;
        if (!Camera)
            return;
        if (Camera->bSeparated != bWasSeparated)
        {
            bWasSeparated = Camera->bSeparated;
            Log(World, bWasSeparated ? "camera separated: it stays on the side the player left"
                                     : "camera joins the player again");
        }
        if (Camera->AtTargetPortal != bCameraWasAtTarget)
        {
            bCameraWasAtTarget = Camera->AtTargetPortal;
            // The player component clears the camera's side when tracking ends; only a change while
            // tracking is the camera passing through.
            const UQM_PortalPlayerComponent* Player = Camera->PlayerComponent.Get();
            if (!Player || Player->TrackedPortal.IsNull())
                return;
            Road.bCameraThrough = true;
            const FVector At = Camera->GetCameraLocation();
            Log(World,
                FString::Printf("camera passes through to the %s side, at (%.0f, %.0f, %.0f)",
                                bCameraWasAtTarget ? "target's" : "tracked portal's", At.X, At.Y, At.Z));
        }
    }

    UWorld* World;
    FRoad& Road;
    ELevelStreamingState LastState = ELevelStreamingState::Removed;
    bool bWasLit = false;
    bool bWasPaired = false;
    bool bWasCapturing = false;
    int32 LastCaptures = 0;
    bool bWasSeparated = false;
    bool bCameraWasAtTarget = false;
};

// The scripted walk: into the hall's cave portal, on into the cave, back out through it, and away.
class FScriptedWalk
{
public:
    explicit FScriptedWalk(UWorld* InWorld) : World(InWorld) {}

    void Frame()
    {
        APlayerController* Controller = UGameplayStatics::GetPlayerController(World, 0);
        const ACharacter* Character = UGameplayStatics::GetPlayerCharacter(World, 0);
        if (!Controller || !Character)
            return;
        const FVector At = Character->GetActorLocation();
        switch (Phase)
        {
        case EPhase::IntoCave:
            if (At.X > QM::Demo::CaveOrigin.X + 600.0)
            {
                Phase = EPhase::BackToHall;
                Log(World, "the player turns round in the cave");
                Controller->SetControlRotation(FRotator(0.0, 180.0, 0.0));
            }
            break;
        case EPhase::BackToHall:
            if (At.X < -900.0)
            {
                Phase = EPhase::Wait;
                Log(World, "the player stops in the hall, far from the cave's portal");
            }
            break;
        case EPhase::Wait:
            return;
        }
        Controller->AddMovementInput(FRotator(0.0, Controller->GetControlRotation().Yaw, 0.0).Vector());
    }

private:
    enum class EPhase : uint8
    {
        IntoCave,
        BackToHall,
        Wait,
    };
    UWorld* World;
    EPhase Phase = EPhase::IntoCave;
};

// Reports what the server does for its clients: level copies and characters moved through portals.
class FServerWatcher
{
public:
    explicit FServerWatcher(UWorld* InWorld) : World(InWorld) {}

    void Frame()
    {
        const ULevelStreamingSubsystem* Streaming = ULevelStreamingSubsystem::Find(World);
        const int32 Levels = Streaming ? Streaming->GetStreamingLevels().Num() : 0;
        if (Levels != LastLevels)
        {
            Log(World, FString::Printf("server holds %d streamed level copies", Levels));
            LastLevels = Levels;
        }
        TArray<AActor*> Characters;
        World->GetActorsOfClass(ACharacter::StaticClass(), Characters);
        for (AActor* Character : Characters)
        {
            const FVector Now = Character->GetActorLocation();
            FVector* Before = Last.Find(Character->GetName());
            if (Before && FVector::Dist(*Before, Now) > 1000.0)
                Log(World, FString::Printf("server moves %s through a portal to (%.0f, %.0f, %.0f)",
                                           *Character->GetName(), Now.X, Now.Y, Now.Z));
            Last.Add(Character->GetName(), Now);
        }
    }

private:
    UWorld* World;
    int32 LastLevels = 0;
    TMap<FString, FVector> Last;
};

int32 Finish(const FRoad& Road)
{
    if (!Road.IsComplete())
    {
        Road.PrintMissing();
        return 1;
    }
    std::printf("road complete\n");
    return 0;
}

int32 RunStandalone(const FGameOptions& Options)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName(QM::Demo::MapName));
    MachineNames()[World] = "standalone";
    QM::Demo::BuildHall(World, ReportingPlayerClass());
    UGameplayStatics::CreatePlayer(World, 0, true);
    World->BeginPlay();
    Log(World, "world Hall begins play");
    PushCrate(World);

    FRoad Road;
    GRoad = &Road;
    GWalkerWorld = World;
    FRoadWatcher Watcher(World, Road);
    FScriptedWalk Walk(World);
    const int32 Frames = static_cast<int32>(Options.Seconds / FrameSeconds);
    for (int32 Frame = 0; Frame < Frames && !Road.IsComplete(); ++Frame)
    {
        Walk.Frame();
        World->Tick(FrameSeconds);
        Watcher.Frame();
    }
    World->DestroyWorld();
    MachineNames().clear();
    GRoad = nullptr;
    GWalkerWorld = nullptr;
    return Finish(Road);
}

int32 RunNetworked(const FGameOptions& Options)
{
    auto Game = std::make_unique<FNetGame>(
        [](UWorld* World) { QM::Demo::BuildHall(World, ReportingPlayerClass()); }, FName(QM::Demo::MapName));
    UWorld* Server = Options.NetMode == EGameNetMode::ListenServer ? Game->StartListenServer()
                                                                   : Game->StartDedicatedServer();
    MachineNames()[Server] = Options.NetMode == EGameNetMode::ListenServer ? "listen" : "dedicated";
    for (int32 Index = 0; Index < Options.Clients; ++Index)
    {
        UWorld* Client = Game->AddClient();
        MachineNames()[Client] = Game->GetMachineName(Client);
    }
    Log(Server, FString::Printf("server begins play with %d client(s); client 0 walks", Options.Clients));

    FRoad Road;
    UWorld* Walker = Game->GetClientWorld(0);
    GRoad = &Road;
    GWalkerWorld = Walker;
    FRoadWatcher Watcher(Walker, Road);
    FScriptedWalk Walk(Walker);
    FServerWatcher ServerWatcher(Server);
    PushCrate(Walker);
    const int32 Frames = static_cast<int32>(Options.Seconds / FrameSeconds);
    for (int32 Frame = 0; Frame < Frames && !Road.IsComplete(); ++Frame)
    {
        Walk.Frame();
        Game->Tick(FrameSeconds);
        Watcher.Frame();
        ServerWatcher.Frame();
    }
    Game.reset();
    MachineNames().clear();
    GRoad = nullptr;
    GWalkerWorld = nullptr;
    return Finish(Road);
}
} // namespace

int32 RunQuillmeres(const FGameOptions& Options)
{
    for (const FString& Line : DescribeRegistration("/Script/Quillmere"))
        std::printf("%s\n", *Line);
    QM::Demo::RegisterCaveLevel();
    if (Options.NetMode == EGameNetMode::Standalone)
        return RunStandalone(Options);
    if (Options.Clients < 1)
    {
        // A server runs no portal logic of its own: somebody has to walk.
        std::fprintf(stderr, "quillmeres: a networked game needs at least one client to walk the road\n");
        return 1;
    }
    return RunNetworked(Options);
}
