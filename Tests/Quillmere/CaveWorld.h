#pragma once
// A portal world with the streamed level asset "/Game/Maps/Cave" and a player, for the level stream
// manager's tests.
//   FCaveWorld W;                                          // hub placed with MaxTickDelaySeconds 0
//   AQM_PortalActor* Hall = W.Portal({0, 0, 100}, 0, {1, 1, 1}, {"cave"});
//   AQM_PortalLevelStreamManager* M = W.CaveManager({Hall});
//   W.StartPlay(FVector(-5000, 0, 100));                   // player far from every portal
// The cave holds, in its own coordinates: portal "CavePortal" at (0, 0, 100) tagged "Cave", "Lamp" (a
// box and a point light), "Sun" (a directional light) and level bounds "Bounds" centred at the origin,
// 2000 x 2000 x 1000. "/Game/Maps/Pit" is the same without bounds actor.

#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Engine/LevelBounds.h"
#include "Engine/LevelContentRegistry.h"
#include "Engine/LevelStreamingDynamic.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "GameFramework/Character.h"
#include "Level.h"
#include "PortalWorld.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalPlayerComponent.h"

namespace CaveTest
{
inline constexpr const char* CaveWorldAsset = "/Game/Maps/Cave.Cave";
inline constexpr const char* PitWorldAsset = "/Game/Maps/Pit.Pit";
inline const FVector BoundsExtent(1000.0, 1000.0, 500.0);

inline void FillCave(UWorld* World, ULevel* Level, bool bWithBounds)
{
    FActorSpawnParameters Params;
    Params.OverrideLevel = Level;
    Params.Name = FName("CavePortal");
    Params.bDeferConstruction = true;
    const FTransform PortalTransform(FRotator(0, 0, 0), FVector(0, 0, 100));
    auto* Portal =
        World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), PortalTransform, Params);
    Portal->Tags.Add(FName("Cave"));
    Portal->FinishSpawning(PortalTransform);

    Params.bDeferConstruction = false;
    Params.Name = FName("Lamp");
    AActor* Lamp = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
    Lamp->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false);
    Lamp->AddComponentByClass(UPointLightComponent::StaticClass(), false, FTransform::Identity, false);
    Params.Name = FName("Sun");
    AActor* Sun = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
    Sun->AddComponentByClass(UDirectionalLightComponent::StaticClass(), false, FTransform::Identity, false);
    if (bWithBounds)
    {
        Params.Name = FName("Bounds");
        auto* Bounds = World->SpawnActor<ALevelBounds>(FVector(0, 0, 0), FRotator(0, 0, 0), Params);
        Bounds->SetActorScale3D(BoundsExtent * 2.0);
    }
}

inline TSoftObjectPtr<UWorld> LevelAsset(const char* Path)
{
    return TSoftObjectPtr<UWorld>(FSoftObjectPath(Path));
}
} // namespace CaveTest

class FCaveWorld : public FPortalWorld
{
public:
    explicit FCaveWorld(ENetMode NetMode = NM_Standalone) : FPortalWorld(NetMode)
    {
        FLevelContentRegistry::RegisterLevelAsset("/Game/Maps/Cave", [](UWorld* InWorld, ULevel* InLevel)
                                                  { CaveTest::FillCave(InWorld, InLevel, true); });
        FLevelContentRegistry::RegisterLevelAsset("/Game/Maps/Pit", [](UWorld* InWorld, ULevel* InLevel)
                                                  { CaveTest::FillCave(InWorld, InLevel, false); });
        PlacedHub = World->SpawnActor<AQM_PortalHub>();
        PlacedHub->MaxTickDelaySeconds = 0.0f;
    }

    /** A manager of Asset at Location whose pairs have the given entrances and empty exits. Spawned
     *  deferred, so that during play it begins play with its settings. */
    AQM_PortalLevelStreamManager* CaveManager(std::initializer_list<AQM_PortalActor*> Entrances,
                                              const FVector& Location = FVector(20000, 0, 0),
                                              const char* Asset = CaveTest::CaveWorldAsset)
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        const FTransform Transform(Location);
        auto* Made = World->SpawnActor<AQM_PortalLevelStreamManager>(
            AQM_PortalLevelStreamManager::StaticClass(), Transform, Params);
        for (AQM_PortalActor* Entrance : Entrances)
        {
            FQM_PortalPairs Pair;
            Pair.Entrance = TSoftObjectPtr<AQM_PortalActor>(Entrance);
            Made->PortalPairs.Add(Pair);
        }
        Made->LevelToLoad = CaveTest::LevelAsset(Asset);
        Made->FinishSpawning(Transform);
        return Made;
    }

    /** Makes local player 0 with the portal camera and player components, begins play and puts the
     *  player at PlayerLocation. */
    void StartPlay(const FVector& PlayerLocation)
    {
        UGameplayStatics::CreatePlayer(World, 0, true);
        APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(World, 0);
        if (!CameraManager->FindComponentByClass<UQM_PortalCameraManagerComponent>())
            CameraManager->AddComponentByClass(UQM_PortalCameraManagerComponent::StaticClass(), false,
                                               FTransform::Identity, false);
        if (!Player()->FindComponentByClass<UQM_PortalPlayerComponent>())
            Player()->AddComponentByClass(UQM_PortalPlayerComponent::StaticClass(), false,
                                          FTransform::Identity, false);
        MovePlayer(PlayerLocation);
        BeginPlay();
    }

    ACharacter* Player() const { return UGameplayStatics::GetPlayerCharacter(World, 0); }
    void MovePlayer(const FVector& Location) const { Player()->SetActorLocation(Location); }
    ULevelStreamingSubsystem* Streaming() const { return ULevelStreamingSubsystem::Get(World); }
    /** Settles streaming now, without advancing world time. */
    void Flush() const { Streaming()->FlushLevelStreaming(); }

    /** The world's level instances, in the order they were added. */
    TArray<ULevelStreamingDynamic*> Instances() const
    {
        TArray<ULevelStreamingDynamic*> Out;
        for (ULevelStreaming* Level : Streaming()->GetStreamingLevels())
        {
            if (auto* Dynamic = Cast<ULevelStreamingDynamic>(Level))
                Out.Add(Dynamic);
        }
        return Out;
    }

    /** The actor Name of Instance's loaded level; null while it is not loaded. */
    static AActor* FindInLevel(const ULevelStreaming* Instance, const char* Name)
    {
        const ULevel* Level = Instance ? Instance->LoadedLevel : nullptr;
        if (!Level)
            return nullptr;
        for (AActor* Actor : Level->Actors)
        {
            if (Actor && Actor->GetName() == FString(Name))
                return Actor;
        }
        return nullptr;
    }

    /** Whether the hub lists Manager as wanting its level. */
    bool IsListedAsUser(const AQM_PortalLevelStreamManager* Manager) const
    {
        const auto* Users = PlacedHub->LevelUsers.Find(Manager->LevelAssetName);
        return Users && Users->Contains(TSoftObjectPtr<AQM_PortalLevelStreamManager>(Manager));
    }

    AQM_PortalHub* PlacedHub;
};
