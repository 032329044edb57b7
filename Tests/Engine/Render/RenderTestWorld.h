#pragma once
// A playing world with local player 0 looking through a camera the test places, and helpers that
// spawn box primitives and scene captures. The world is destroyed with the fixture.

#include "Actor.h"
#include "Camera/CameraComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetRenderingLibrary.h"
#include "Rendering/SceneRenderer.h"
#include "World.h"

#include <gtest/gtest.h>

namespace QM::RenderTests
{
inline constexpr float Frame = 1.0f / 60.0f;

class FRenderWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld(EWorldType::Game, FName("RenderHall"));
        // Worlds get their renderer when a scene capture registers or when asked; a world made for
        // rendering tests asks at once.
        USceneRenderer::Get(World);
        APlayerController* PC = UGameplayStatics::CreatePlayer(World, 0, true);
        ASSERT_NE(PC, nullptr);
        Camera = World->SpawnActor<AActor>();
        UCameraComponent* Lens = Cast<UCameraComponent>(
            Camera->AddComponentByClass(UCameraComponent::StaticClass(), false, FTransform::Identity, false));
        ASSERT_NE(Lens, nullptr);
        ASSERT_NE(PC->PlayerCameraManager.Get(), nullptr);
        PC->PlayerCameraManager->SetViewTarget(Camera);
        World->BeginPlay();
    }

    void TearDown() override { World->DestroyWorld(); }

    /** Puts the player's camera at Location looking along Rotation. */
    void PlaceCamera(const FVector& Location, const FRotator& Rotation = FRotator::ZeroRotator)
    {
        Camera->SetActorLocationAndRotation(Location, Rotation);
    }

    /** An actor whose root is a box of half size Extent at Location, shown in game (collision shapes
     *  are hidden in game unless asked). */
    UBoxComponent* SpawnBox(const FVector& Location, const FVector& Extent = FVector(32.0))
    {
        AActor* Actor = World->SpawnActor<AActor>(Location);
        UBoxComponent* Box = Cast<UBoxComponent>(
            Actor->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
        Box->SetBoxExtent(Extent);
        Box->SetHiddenInGame(false);
        Actor->SetActorLocation(Location);
        return Box;
    }

    /** A capture that captures only when asked, at Location looking along Rotation, into Target. */
    USceneCaptureComponent2D* SpawnCapture(const FVector& Location, const FRotator& Rotation,
                                           UTextureRenderTarget2D* Target)
    {
        AActor* Actor = World->SpawnActor<AActor>(Location, Rotation);
        // Deferred finish: the settings are in place before the component registers.
        USceneCaptureComponent2D* Capture = Cast<USceneCaptureComponent2D>(Actor->AddComponentByClass(
            USceneCaptureComponent2D::StaticClass(), false, FTransform::Identity, true));
        Capture->bCaptureEveryFrame = false;
        Capture->bCaptureOnMovement = false;
        Capture->TextureTarget = Target;
        Actor->FinishAddComponent(Capture, false, FTransform::Identity);
        Actor->SetActorLocationAndRotation(Location, Rotation);
        return Capture;
    }

    UWorld* World = nullptr;
    AActor* Camera = nullptr;
};
} // namespace QM::RenderTests
