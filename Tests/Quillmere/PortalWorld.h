#pragma once
// A small fixture for plug-in tests: a game world with portals, managers and (optionally) a player.
//   FPortalWorld W;                                   // standalone game world "Hall"
//   AQM_PortalActor* A = W.Portal({0, 0, 0}, 0);      // placed before play
//   W.BeginPlay(); W.Tick();                          // frames of 1/60 s

#include "Kismet/GameplayStatics.h"
#include "QM_PortalActor.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "World.h"

#include <gtest/gtest.h>

class FPortalWorld
{
public:
    explicit FPortalWorld(ENetMode NetMode = NM_Standalone, const char* Map = "Hall")
        : World(UWorld::CreateWorld(EWorldType::Game, FName(Map)))
    {
        World->SetNetMode(NetMode);
    }
    ~FPortalWorld()
    {
        if (World)
            World->DestroyWorld();
    }
    FPortalWorld(const FPortalWorld&) = delete;
    FPortalWorld& operator=(const FPortalWorld&) = delete;

    AQM_PortalActor* Portal(const FVector& Location, double Yaw,
                            const FVector& Scale = FVector(1.0, 1.0, 1.0),
                            std::initializer_list<const char*> Tags = {},
                            const FRotator& Extra = FRotator(0, 0, 0))
    {
        // Deferred, so that a portal spawned during play carries its tags when it begins play.
        const FTransform Transform(FRotator(Extra.Pitch, Yaw + Extra.Yaw, Extra.Roll), Location, Scale);
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Made = World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), Transform, Params);
        for (const char* Tag : Tags)
            Made->Tags.Add(FName(Tag));
        Made->FinishSpawning(Transform);
        return Made;
    }

    /** A manager whose list holds one pair per entrance, each with an empty exit. */
    AQM_PortalLevelStreamManager* Manager(std::initializer_list<AQM_PortalActor*> Entrances,
                                          EQM_LightChannels Use = EQM_LightChannels::Channel1,
                                          EQM_LightChannels Reset = EQM_LightChannels::Channel0)
    {
        auto* Made = World->SpawnActor<AQM_PortalLevelStreamManager>();
        for (AQM_PortalActor* Entrance : Entrances)
        {
            FQM_PortalPairs Pair;
            Pair.Entrance = TSoftObjectPtr<AQM_PortalActor>(Entrance);
            Made->PortalPairs.Add(Pair);
        }
        Made->UseChannel = Use;
        Made->ResetChannel = Reset;
        return Made;
    }

    static void Pair(AQM_PortalActor* A, AQM_PortalActor* B)
    {
        A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(B);
        B->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(A);
    }

    void BeginPlay() { World->BeginPlay(); }
    void Tick(int32 Frames = 1, float DeltaSeconds = 1.0f / 60.0f)
    {
        for (int32 I = 0; I < Frames; ++I)
            World->Tick(DeltaSeconds);
    }
    AQM_PortalHub* Hub() const { return AQM_PortalHub::GetPortalHub(World); }

    UWorld* World;
};

inline bool NearlyEqual(const FVector& A, const FVector& B, double Tolerance = 1e-4)
{
    return A.Equals(B, Tolerance);
}
inline bool NearlyEqual(const FRotator& A, const FRotator& B, double Tolerance = 1e-4)
{
    return A.Equals(B, Tolerance);
}
