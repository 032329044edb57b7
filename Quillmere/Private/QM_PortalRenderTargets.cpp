// Portal render targets: made from the hub's settings, held by the hub (standalone game) or by the
// local player's network component (client), or by a portal that wants its own.
#include "Engine/Engine.h"
#include "HAL/SystemResolution.h"
#include "Kismet/KismetRenderingLibrary.h"
#include "QM_PortalNetPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

namespace
{
// The size scale of each quality step, in single precision.
bool QualityScale(EQM_RTQuality Quality, float& OutScale)
{
    switch (Quality)
    {
    case EQM_RTQuality::Low:
        OutScale = 0.5f;
        return true;
    case EQM_RTQuality::Medium:
        OutScale = 0.59f;
        return true;
    case EQM_RTQuality::High:
        OutScale = 0.67f;
        return true;
    case EQM_RTQuality::VeryHigh:
        OutScale = 0.77f;
        return true;
    case EQM_RTQuality::Ultra:
        OutScale = 1.0f;
        return true;
    }
    // A value outside the five steps leaves OutScale as the caller passed it, so the hub's
    // previous scale stays in use.
    return false;
}
} // namespace

UTextureRenderTarget2D* CreatePortalRenderTarget(UObject* WorldContext, AQM_PortalHub* Hub,
                                                 const EQM_RTQuality& Quality,
                                                 ETextureRenderTargetFormat Format, float& OutScale)
{
    QualityScale(Quality, OutScale);
    // The single-precision step is widened unchanged: 0.59f lies slightly below 0.59, so a base
    // width of 2000 comes out just under 1180 and is cut to 1179.
    const double Scale = OutScale;
    double BaseWidth = FSystemResolution::ResX;
    double BaseHeight = FSystemResolution::ResY;
    if (Hub && Hub->bUseOverrideRenderTextureResolution)
    {
        BaseWidth = Hub->OverrideRenderTextureResolution.X;
        BaseHeight = Hub->OverrideRenderTextureResolution.Y;
    }
    // OutScale, which is the hub's RenderTargetScale in the calls below, is already written here,
    // so it changes even when null is returned.
    if (!UWorld::GetWorldFromContextObject(WorldContext))
        return nullptr;
    // The casts drop the fraction: at High, 1920 by 1080 gives 1286 by 723.
    const int32 Width = static_cast<int32>(Scale * BaseWidth);
    const int32 Height = static_cast<int32>(Scale * BaseHeight);
    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(
        WorldContext, Width, Height, Format, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f), false, false);
    // Creation also yields null for a width or height that is not positive, for example from an
    // override of 0 by 0.
    if (!Target)
        return nullptr;
    // The target already has a resource by now, so these settings take effect through the rebuild
    // in UpdateResource; a setting added here belongs before that call.
    Target->bAutoGenerateMips = false;
    Target->AddressX = TA_Clamp;
    Target->AddressY = TA_Clamp;
    Target->Filter = TF_Bilinear;
    Target->TargetGamma = GEngine ? GEngine->DisplayGamma : 2.2f;
    Target->UpdateResource();
    return Target;
}

UTextureRenderTarget2D* AQM_PortalHub::GetSharedRenderTarget()
{
    if (!IsPortalLogicNetMode(this))
        return nullptr;
    // A failed creation leaves the pointer null, so the next call tries again. Once made, the
    // target is returned as it is, whatever the quality or resolution has become since.
    if (!SharedRenderTarget)
        SharedRenderTarget = CreatePortalRenderTarget(this, this, RenderTextureQuality, RenderTextureFormat,
                                                      RenderTargetScale);
    return SharedRenderTarget;
}

UTextureRenderTarget2D* AQM_PortalHub::CreateOwnRenderTarget()
{
    if (!IsPortalLogicNetMode(this))
        return nullptr;
    // Each call makes a new target that the hub does not store; the caller has to hold a reference
    // the collector sees.
    return CreatePortalRenderTarget(this, this, RenderTextureQuality, RenderTextureFormat, RenderTargetScale);
}

UTextureRenderTarget2D* UQM_PortalNetPlayerComponent::CreatePlayerRenderTarget(AQM_PortalHub* Hub)
{
    if (!Hub)
        return nullptr;
    return CreatePortalRenderTarget(this, Hub, Hub->RenderTextureQuality, Hub->RenderTextureFormat,
                                    Hub->RenderTargetScale);
}

UTextureRenderTarget2D* UQM_PortalNetPlayerComponent::GetPlayerRenderTarget(AQM_PortalHub* Hub)
{
    // A valid target is returned before Hub is looked at, so Hub may then be null. IsValid also
    // rejects a target marked for destruction, which is replaced below, or cleared when Hub is
    // null.
    if (IsValid(PlayerRenderTarget.Get()))
        return PlayerRenderTarget;
    PlayerRenderTarget = CreatePlayerRenderTarget(Hub);
    return PlayerRenderTarget;
}

// The shared render targets are owning references: the collector keeps them while their holder lives.

void AQM_PortalHub::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObject(SharedRenderTarget);
}

void UQM_PortalNetPlayerComponent::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObject(PlayerRenderTarget);
}
