#include "Rendering/SceneRenderer.h"
#include "Actor.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Camera/MinimalViewInfo.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/GameplayWorldSubsystem.h"
#include "World.h"

#include <cmath>

IMPLEMENT_CLASS(USceneRenderer, "/Script/Engine")

static FRegisterCompiledInInfo GSceneRendererRecord("/Script/Engine", "SceneRenderer.h",
                                                    [](FCompiledInTypes& T) { T.Class<USceneRenderer>(); });

namespace
{
// Calls Visit for every primitive component of the world's actors, in actor then component order.
template <typename Fn>
void ForEachPrimitive(const UWorld* World, Fn&& Visit)
{
    TArray<UPrimitiveComponent*> Primitives;
    for (AActor* Actor : World->GetActors())
    {
        Actor->GetComponents(Primitives);
        for (UPrimitiveComponent* Primitive : Primitives)
            Visit(Actor, Primitive);
    }
}

bool IntersectsFrustum(const FConvexVolume& Frustum, const UPrimitiveComponent* Primitive)
{
    return Frustum.IntersectBox(Primitive->Bounds.Origin, Primitive->Bounds.BoxExtent);
}

// True when the primitive's bounds lie wholly on the back side of the clip plane.
bool IsBehindClipPlane(const FVector& Base, const FVector& Normal, const UPrimitiveComponent* Primitive)
{
    const FVector Unit = Normal.GetSafeNormal();
    if (Unit.IsNearlyZero())
        return false; // a plane without a normal cuts nothing
    const FPlane Plane(Base, Unit);
    const FVector& Extent = Primitive->Bounds.BoxExtent;
    const double PushOut =
        std::abs(Unit.X * Extent.X) + std::abs(Unit.Y * Extent.Y) + std::abs(Unit.Z * Extent.Z);
    return Plane.PlaneDot(Primitive->Bounds.Origin) + PushOut < 0.0;
}
} // namespace

USceneRenderer* USceneRenderer::Get(UWorld* World)
{
    return World ? World->GetOrAddSubsystem<USceneRenderer>() : nullptr;
}

USceneRenderer* USceneRenderer::Find(const UWorld* World)
{
    return World ? World->GetSubsystem<USceneRenderer>() : nullptr;
}

void USceneRenderer::Initialize()
{
    UWorld* World = GetWorld();
    checkf(World,
           "USceneRenderer must be made by UWorld::GetOrAddSubsystem: use USceneRenderer::Get(World).");
    RenderHandle = World->OnRender.AddUObject(this, &USceneRenderer::OnWorldRender);
}

void USceneRenderer::Deinitialize()
{
    if (UWorld* World = GetWorld())
        World->OnRender.Remove(RenderHandle);
    RenderHandle.Reset();
    DeferredCaptures.Empty();
}

void USceneRenderer::OnWorldRender(UWorld* /*World*/, float /*DeltaSeconds*/)
{
    RenderFrame();
}

void USceneRenderer::RenderFrame()
{
    UWorld* World = GetWorld();
    if (!World)
        return;
    ++Stats.FramesRendered;
    Stats.ViewsRenderedThisFrame = 0;
    Stats.CapturesExecutedThisFrame = 0;

    LastViews.Reset();
    GatherMainViews(LastViews);
    for (const FSceneViewInfo& View : LastViews)
        RenderView(View);

    // Captures queued while these run (a capture moving another) wait for the next frame.
    TArray<TWeakObjectPtr<USceneCaptureComponent2D>> Queue = std::move(DeferredCaptures);
    DeferredCaptures.Reset();
    TArray<USceneCaptureComponent2D*> Captured;
    for (const TWeakObjectPtr<USceneCaptureComponent2D>& Weak : Queue)
    {
        USceneCaptureComponent2D* Capture = Weak.Get();
        if (Capture && Capture->IsRegistered() && Capture->GetWorld() == World && ExecuteCapture(Capture))
            Captured.Add(Capture);
    }

    TArray<USceneCaptureComponent2D*> Captures;
    for (AActor* Actor : World->GetActors())
    {
        Actor->GetComponents(Captures);
        for (USceneCaptureComponent2D* Capture : Captures)
        {
            if (Capture->bCaptureEveryFrame && Capture->IsRegistered() && !Captured.Contains(Capture))
                ExecuteCapture(Capture);
        }
    }
}

bool USceneRenderer::QueueDeferredCapture(USceneCaptureComponent2D* Capture)
{
    if (!Capture || IsCaptureQueued(Capture))
        return false;
    DeferredCaptures.Add(Capture);
    return true;
}

bool USceneRenderer::IsCaptureQueued(const USceneCaptureComponent2D* Capture) const
{
    return Capture && DeferredCaptures.ContainsByPredicate(
                          [Capture](const TWeakObjectPtr<USceneCaptureComponent2D>& Queued)
                          { return Queued.Get() == Capture; });
}

bool USceneRenderer::ExecuteCapture(USceneCaptureComponent2D* Capture)
{
    UWorld* World = GetWorld();
    UTextureRenderTarget2D* Target = Capture ? Capture->TextureTarget.Get() : nullptr;
    if (!World || !Target || !IsValid(Target))
        return false;

    FRenderTargetCapture Record;
    Record.CaptureComponent = Capture;
    Record.ViewLocation = Capture->GetComponentLocation();
    Record.ViewRotation = Capture->GetComponentRotation();
    Record.FOVAngle = Capture->FOVAngle;
    Record.bClipPlaneEnabled = Capture->bEnableClipPlane;
    Record.ClipPlaneBase = Capture->ClipPlaneBase;
    Record.ClipPlaneNormal = Capture->ClipPlaneNormal;
    Record.ProjectionMatrix = Capture->GetCaptureProjectionMatrix();
    Record.bUsedCustomProjection = Capture->bUseCustomProjectionMatrix;
    Record.CaptureSource = Capture->CaptureSource;
    Record.WorldTimeSeconds = World->TimeSeconds;
    Record.FrameNumber = World->FrameCounter;

    FConvexVolume Frustum;
    GetViewFrustumBounds(Frustum, QM::Render::MakeViewProjectionMatrix(
                                      Record.ViewLocation, Record.ViewRotation, Record.ProjectionMatrix));
    ForEachPrimitive(
        World,
        [&](AActor* Actor, UPrimitiveComponent* Primitive)
        {
            if (!IsPrimitiveDrawable(Primitive) || Primitive->bHiddenInSceneCapture)
                return;
            if (Capture->HiddenActors.Contains(TWeakObjectPtr<AActor>(Actor)) ||
                Capture->HiddenComponents.Contains(TWeakObjectPtr<UPrimitiveComponent>(Primitive)))
                return;
            if (!IntersectsFrustum(Frustum, Primitive))
                return;
            if (Capture->bEnableClipPlane &&
                IsBehindClipPlane(Capture->ClipPlaneBase, Capture->ClipPlaneNormal, Primitive))
                return;
            Record.DrawnPrimitives.Add(Primitive);
        });

    Target->LastCapture = std::move(Record);
    ++Target->CaptureCount;
    ++Stats.CapturesExecutedThisFrame;
    ++Stats.CapturesExecutedTotal;
    return true;
}

void USceneRenderer::RenderView(const FSceneViewInfo& View)
{
    UWorld* World = GetWorld();
    if (!World)
        return;
    const float Now = float(World->TimeSeconds);
    ForEachPrimitive(World,
                     [&](AActor*, UPrimitiveComponent* Primitive)
                     {
                         if (IsPrimitiveDrawable(Primitive) && IntersectsFrustum(View.Frustum, Primitive))
                         {
                             Primitive->LastRenderTime = Now;
                             Primitive->LastRenderTimeOnScreen = Now;
                         }
                     });
    ++Stats.ViewsRenderedThisFrame;
    ++Stats.ViewsRenderedTotal;
}

FSceneViewInfo USceneRenderer::MakeView(const FVector& Location, const FRotator& Rotation, float FOV,
                                        float Width, float Height)
{
    FSceneViewInfo View;
    View.Location = Location;
    View.Rotation = Rotation;
    View.FOV = FOV;
    View.AspectRatio = Height > 0.0f ? Width / Height : 1.0f;
    View.ProjectionMatrix = QM::Render::MakePerspectiveProjection(FOV, Width, Height, NearClipPlane);
    GetViewFrustumBounds(View.Frustum,
                         QM::Render::MakeViewProjectionMatrix(Location, Rotation, View.ProjectionMatrix));
    return View;
}

bool USceneRenderer::IsPrimitiveDrawable(const UPrimitiveComponent* Primitive)
{
    if (!IsValid(Primitive) || !Primitive->IsRegistered() || Primitive->IsBeingDestroyed() ||
        !Primitive->IsVisible())
        return false;
    const AActor* Owner = Primitive->GetOwner();
    const UWorld* World = Primitive->GetWorld();
    // Hidden actors are left out of game views only; editor views still draw them.
    return !(Owner && Owner->IsHidden() && World && World->IsGameWorld());
}

void USceneRenderer::GatherMainViews(TArray<FSceneViewInfo>& OutViews) const
{
    OutViews.Reset();
    const UGameplayWorldSubsystem* Gameplay = UGameplayWorldSubsystem::Find(GetWorld());
    if (!Gameplay)
        return;
    for (ULocalPlayer* Player : Gameplay->GetLocalPlayers())
    {
        // A player is drawn into its viewport; one without a viewport (or a controller) has no view.
        FViewport* Viewport = Player->ViewportClient ? Player->ViewportClient->GetGameViewport() : nullptr;
        FSceneViewProjectionData Projection;
        FMinimalViewInfo ViewPoint;
        if (!Viewport || !Player->GetProjectionData(Viewport, Projection) || !Player->GetViewPoint(ViewPoint))
            continue;
        FSceneViewInfo View;
        View.Location = Projection.ViewOrigin;
        View.Rotation = ViewPoint.Rotation;
        View.FOV = ViewPoint.FOV;
        View.AspectRatio = Viewport->GetDesiredAspectRatio();
        View.ProjectionMatrix = Projection.ProjectionMatrix;
        GetViewFrustumBounds(View.Frustum, Projection.ComputeViewProjectionMatrix());
        OutViews.Add(View);
    }
}
