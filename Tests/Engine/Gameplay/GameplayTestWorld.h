#pragma once
// A playing world with local player 0 in one line, and small actors the gameplay tests place.
//   FGameplayTestWorld W;                  // "Hall", player 0 made, play begun
//   W.Tick(10);                            // ten frames of 1/60 s

#include "Components/BoxComponent.h"
#include "Gameplay.h"
#include "World.h"

#include <gtest/gtest.h>

/** A box actor with a given collision profile (triggers, walls). */
class AGameplayTestBox : public AActor
{
    DECLARE_CLASS(AGameplayTestBox, AActor)
public:
    AGameplayTestBox();
    UBoxComponent* Box = nullptr;
};

/** Records the overlap events of a component in order ("+Name" at begin, "-Name" at end). */
class UGameplayOverlapRecorder : public UObject
{
    DECLARE_CLASS(UGameplayOverlapRecorder, UObject)
public:
    TArray<FString> Events;
    void OnBegin(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp,
                 int32 BodyIndex, bool bFromSweep, const FHitResult& Sweep);
    void OnEnd(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp,
               int32 BodyIndex);
};

struct FGameplayTestWorld
{
    static constexpr float FrameTime = 1.0f / 60.0f;

    /** Runs Setup (placing actors before play) between making the world and making player 0. */
    template <typename FSetup>
    explicit FGameplayTestWorld(FSetup Setup, FName MapName = FName("Hall"))
    {
        World = UWorld::CreateWorld(EWorldType::Game, MapName);
        Setup(World);
        PC = UGameplayStatics::CreatePlayer(World, 0, true);
        World->BeginPlay();
    }
    FGameplayTestWorld() : FGameplayTestWorld([](UWorld*) {}) {}
    ~FGameplayTestWorld() { World->DestroyWorld(); }
    FGameplayTestWorld(const FGameplayTestWorld&) = delete;
    FGameplayTestWorld& operator=(const FGameplayTestWorld&) = delete;

    void Tick(int32 Frames = 1)
    {
        for (int32 I = 0; I < Frames; ++I)
            World->Tick(FrameTime);
    }
    ACharacter* Character() const { return UGameplayStatics::GetPlayerCharacter(World, 0); }
    APlayerCameraManager* Camera() const { return UGameplayStatics::GetPlayerCameraManager(World, 0); }

    UWorld* World = nullptr;
    APlayerController* PC = nullptr;
};

/** Spawns a box of half size Extent at Location with collision profile Profile. */
AGameplayTestBox* SpawnTestBox(UWorld* World, const FVector& Location, const FVector& Extent, FName Profile);
