// The level stream manager's periodic work: whether the local player wants the level, the timers that
// show, hide and unload it, and the server side of the loading protocol.
#include "Camera/PlayerCameraManager.h"
#include "Engine/LevelStreamingDynamic.h"
#include "GameFramework/Character.h"
#include "Kismet/GameplayStatics.h"
#include "QM_PortalActor.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

namespace
{
// Faces included.
bool IsInsideBox(const FBoxSphereBounds& Bounds, const FVector& Point)
{
    const FVector Min = Bounds.Origin - Bounds.BoxExtent;
    const FVector Max = Bounds.Origin + Bounds.BoxExtent;
    return Min.X <= Point.X && Point.X <= Max.X && Min.Y <= Point.Y && Point.Y <= Max.Y && Min.Z <= Point.Z &&
           Point.Z <= Max.Z;
}

bool IsNearPortal(const AQM_PortalActor* Portal, const FVector& Location)
{
    return Portal && FVector::Dist(Portal->GetActorLocation(), Location) <
                         static_cast<double>(Portal->MaxCaptureUpdateDistance);
}
} // namespace

void AQM_PortalLevelStreamManager::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const UWorld* World = GetWorld();
    if (!World || !World->IsGameWorld() || !IsPortalLogicNetMode(this))
        return;
    // Looked up again whenever the reference does not resolve, so that a new camera manager or a
    // respawned character is picked up rather than stopping the updates for good.
    if (!LocalCameraComponent.Get())
    {
        if (const APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(this, 0))
            LocalCameraComponent = TSoftObjectPtr<UQM_PortalCameraManagerComponent>(
                CameraManager->FindComponentByClass<UQM_PortalCameraManagerComponent>());
    }
    if (!LocalPlayerComponent.Get())
    {
        if (const ACharacter* Character = UGameplayStatics::GetPlayerCharacter(this, 0))
            LocalPlayerComponent = TSoftObjectPtr<UQM_PortalPlayerComponent>(
                Character->FindComponentByClass<UQM_PortalPlayerComponent>());
    }
    UpdateStreaming();
}

void AQM_PortalLevelStreamManager::UpdateStreaming()
{
    AQM_PortalHub* Hub = PortalHub.Get();
    const ACharacter* Player = UGameplayStatics::GetPlayerCharacter(this, 0);
    if (!Hub || !LocalPlayerComponent.Get() || !LocalCameraComponent.Get() || !Player)
        return;
    const double Now = GetWorld()->GetTimeSeconds();
    const FVector PlayerLocation = Player->GetActorLocation();

    bool bWanted = false;
    if (LevelBounds.SphereRadius <= 0.0)
    {
        // Bounds found now are tested from the next update on.
        ComputeLevelBounds();
    }
    else if (IsInsideBox(LevelBounds, PlayerLocation))
    {
        bWanted = true;
    }
    else if (const APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(this, 0))
    {
        bWanted = IsInsideBox(LevelBounds, CameraManager->GetCameraLocation());
    }
    if (!bWanted)
    {
        for (const FQM_PortalPairs& Pair : PortalPairs)
        {
            if (IsNearPortal(Pair.Entrance.Get(), PlayerLocation) ||
                (!Pair.Exit.IsNull() && IsNearPortal(Pair.Exit.Get(), PlayerLocation)))
            {
                bWanted = true;
                break;
            }
        }
    }

    const bool bClient = GetNetMode() == NM_Client;
    ULevelStreamingDynamic* Instance = StreamingLevel.Get();
    if (!Instance)
    {
        if (!Hub->UpdateLevelUsers(bWanted, LevelAssetName, this))
            return;
        if (GetNetMode() == NM_Standalone)
        {
            RequestLevelLoad();
            return;
        }
        // A client makes its instance only when the server answers; until then it asks once per
        // outstanding request.
        FindLevelInstance();
        if (StreamingLevel.Get())
            return;
        UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(this);
        if (Net && !Net->PendingLevelRequests.Contains(this))
        {
            Net->PendingLevelRequests.Add(this);
            Net->ServerLoadLevel(this);
        }
        return;
    }

    // The hub's answer, not this manager's own test, drives the timers.
    if (Hub->UpdateLevelUsers(bWanted, LevelAssetName, this))
    {
        HideTime = static_cast<float>(Now + static_cast<double>(Hub->LevelHiddenDelaySeconds));
        if (!Instance->ShouldBeLoaded())
        {
            Instance->SetShouldBeLoaded(true);
            if (UQM_PortalNetPlayerComponent* Net = bClient ? GetLocalNetPlayerComponent(this) : nullptr)
                Net->SetServerShouldBeLoaded(this, true);
        }
        if (ShowTime > 0.0f && static_cast<double>(ShowTime) < Now && !Instance->ShouldBeVisible())
            Instance->SetShouldBeVisible(true);
        return;
    }
    if (HideTime > 0.0f && static_cast<double>(HideTime) < Now)
    {
        if (Instance->ShouldBeVisible())
        {
            Instance->SetShouldBeVisible(false);
            UnloadTime = static_cast<float>(Now + static_cast<double>(Hub->LevelUnloadDelaySeconds));
        }
        // The unload waits for a later update, once the hidden event has cleared HideTime.
        return;
    }
    if (UnloadTime > 0.0f && static_cast<double>(UnloadTime) < Now && Instance->ShouldBeLoaded())
    {
        Instance->SetShouldBeLoaded(false);
        if (UQM_PortalNetPlayerComponent* Net = bClient ? GetLocalNetPlayerComponent(this) : nullptr)
            Net->SetServerShouldBeLoaded(this, false);
    }
}

void AQM_PortalLevelStreamManager::HandleServerLoadLevel(UQM_PortalNetPlayerComponent* Client)
{
    // Nobody to answer: a null client is neither answered nor queued.
    if (IsPortalLogicNetMode(this) || !Client)
        return;
    if (StreamingLevel.Get())
    {
        Client->ClientLoadLevel(this);
        return;
    }
    if (!PendingClients.ContainsByPredicate(
            [Client](const TWeakObjectPtr<UQM_PortalNetPlayerComponent>& Entry)
            { return Entry.Get() == Client; }))
        PendingClients.Add(TWeakObjectPtr<UQM_PortalNetPlayerComponent>(Client));
    RequestLevelLoad();
    // An adopted instance (made by another manager of the asset) never calls this manager's load
    // handler, so the queue is answered now, as a later request would be.
    const ULevelStreamingDynamic* Instance = StreamingLevel.Get();
    if (Instance && !Instance->OnLevelLoaded.Contains(this, FName("OnServerLevelLoaded")))
        OnServerLevelLoaded();
}

bool AQM_PortalLevelStreamManager::CanServerUnloadLevel()
{
    if (IsPortalLogicNetMode(this))
        return false;
    const ULevelStreamingDynamic* Instance = StreamingLevel.Get();
    if (!Instance || GetLocalRole() != ROLE_Authority)
        return false;
    const ELevelStreamingState State = Instance->GetLevelStreamingState();
    if (State != ELevelStreamingState::LoadedNotVisible && State != ELevelStreamingState::LoadedVisible)
        return false;
    TArray<AActor*> Characters;
    UGameplayStatics::GetAllActorsOfClass(this, ACharacter::StaticClass(), Characters);
    for (const AActor* Character : Characters)
    {
        if (!Character)
            continue;
        const UQM_PortalNetPlayerComponent* Net =
            Character->FindComponentByClass<UQM_PortalNetPlayerComponent>();
        if (Net && Net->bIsInPortal)
            return false;
        // Also when no client has reported bounds: the zero box at the origin.
        if (IsInsideBox(LevelBounds, Character->GetActorLocation()))
            return false;
    }
    return true;
}
