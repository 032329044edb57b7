#include "Rendering/SceneRenderer.h"
#include "Actor.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Camera/MinimalViewInfo.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/GameplayWorldSubsystem.h"
#include "World.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(USceneRenderer, "/Script/Engine")

static FRegisterCompiledInInfo GSceneRendererRecord("/Script/Engine", "SceneRenderer.h",
                                                    [](FCompiledInTypes& T) { T.Class<USceneRenderer>(); });

namespace
{
bool IntersectsFrustum(const FConvexVolume& Frustum, const UPrimitiveComponent* Primitive)
{
    return Frustum.IntersectBox(Primitive->Bounds.Origin, Primitive->Bounds.BoxExtent);
}

// The clip plane of a capture: cuts away primitives whose bounds lie wholly on its back side.
struct FClipPlane
{
    FClipPlane(const FVector& Base, const FVector& Normal) : Unit(Normal.GetSafeNormal())
    {
        // A plane without a normal cuts nothing.
        bCuts = !Unit.IsNearlyZero();
        if (bCuts)
            Plane = FPlane(Base, Unit);
    }
    bool IsBehind(const UPrimitiveComponent* Primitive) const
    {
        if (!bCuts)
            return false;
        const FVector& Extent = Primitive->Bounds.BoxExtent;
        const double PushOut =
            std::abs(Unit.X * Extent.X) + std::abs(Unit.Y * Extent.Y) + std::abs(Unit.Z * Extent.Z);
        return Plane.PlaneDot(Primitive->Bounds.Origin) + PushOut < 0.0;
    }
    FVector Unit;
    FPlane Plane;
    bool bCuts = false;
};

// Fills Out with the live objects a hidden list names, sorted for binary search.
template <typename T>
void ResolveSorted(const TArray<TWeakObjectPtr<T>>& List, std::vector<const UObject*>& Out)
{
    for (const TWeakObjectPtr<T>& Weak : List)
    {
        if (const T* Object = Weak.Get())
            Out.push_back(Object);
    }
}

bool ContainsSorted(const std::vector<const UObject*>& Sorted, const UObject* Object)
{
    return std::binary_search(Sorted.begin(), Sorted.end(), Object);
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
    for (USceneCaptureComponent2D* Capture : RegisteredCaptures)
        Capture->RendererSlot = INDEX_NONE;
    RegisteredCaptures.Empty();
}

void USceneRenderer::AddRegisteredCapture(USceneCaptureComponent2D* Capture)
{
    if (!Capture || Capture->RendererSlot != INDEX_NONE)
        return;
    Capture->RendererSlot = RegisteredCaptures.Num();
    RegisteredCaptures.Add(Capture);
}

void USceneRenderer::RemoveRegisteredCapture(USceneCaptureComponent2D* Capture)
{
    const int32 Slot = Capture ? Capture->RendererSlot : INDEX_NONE;
    if (Slot == INDEX_NONE || Slot >= RegisteredCaptures.Num() || RegisteredCaptures[Slot] != Capture)
        return;
    USceneCaptureComponent2D* Moved = RegisteredCaptures.Last();
    RegisteredCaptures[Slot] = Moved;
    Moved->RendererSlot = Slot;
    RegisteredCaptures.Pop();
    Capture->RendererSlot = INDEX_NONE;
}

bool USceneRenderer::FindWalkOrder(const UWorld* World, const UActorComponent* Component, FWalkOrder& Out)
{
    // The walk visits the live actors of the world's levels and their valid owned components only.
    const AActor* Owner = Component->GetOwner();
    if (!IsValid(Owner) || Owner->IsActorBeingDestroyed())
        return false;
    const int32 Level = World->FindLevelIndex(Owner->GetLevel());
    if (Level == INDEX_NONE)
        return false;
    const int32 Place = Owner->FindOwnedComponentIndex(Component);
    if (Place == INDEX_NONE)
        return false;
    Out = (FWalkOrder(uint32(Level)) << 96) | (FWalkOrder(Owner->GetSpawnSerial()) << 32) | uint32(Place);
    return true;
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

    // Every-frame captures run in the order of the world's actors and their components.
    EveryFrame.clear();
    for (USceneCaptureComponent2D* Capture : RegisteredCaptures)
    {
        FWalkOrder Order;
        if (Capture->bCaptureEveryFrame && IsValid(Capture) && Capture->IsRegistered() &&
            !Captured.Contains(Capture) && FindWalkOrder(World, Capture, Order))
            EveryFrame.emplace_back(Order, Capture);
    }
    std::sort(EveryFrame.begin(), EveryFrame.end(),
              [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& [Order, Capture] : EveryFrame)
        ExecuteCapture(Capture);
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
    const FClipPlane ClipPlane(Capture->ClipPlaneBase, Capture->ClipPlaneNormal);
    const bool bClip = Capture->bEnableClipPlane;
    const bool bHiddenActors = !Capture->HiddenActors.IsEmpty();
    const bool bHiddenComponents = !Capture->HiddenComponents.IsEmpty();
    HiddenObjects.clear();
    ResolveSorted(Capture->HiddenActors, HiddenObjects);
    ResolveSorted(Capture->HiddenComponents, HiddenObjects);
    std::sort(HiddenObjects.begin(), HiddenObjects.end());

    Candidates.Reset();
    World->QueryPrimitivesInPlanes(Frustum.Planes, Candidates);
    Visible.clear();
    for (UPrimitiveComponent* Primitive : Candidates)
    {
        if (!IntersectsFrustum(Frustum, Primitive) || (bClip && ClipPlane.IsBehind(Primitive)))
            continue;
        if (!IsPrimitiveDrawable(Primitive) || Primitive->bHiddenInSceneCapture)
            continue;
        FWalkOrder Order;
        if (!FindWalkOrder(World, Primitive, Order))
            continue;
        // An actor and a component never share an address, so one list serves both.
        if ((bHiddenActors && ContainsSorted(HiddenObjects, Primitive->GetOwner())) ||
            (bHiddenComponents && ContainsSorted(HiddenObjects, Primitive)))
            continue;
        Visible.emplace_back(Order, Primitive);
    }
    std::sort(Visible.begin(), Visible.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    Record.DrawnPrimitives.Reserve(int32(Visible.size()));
    for (const auto& [Order, Primitive] : Visible)
        Record.DrawnPrimitives.Add(Primitive);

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
    Candidates.Reset();
    World->QueryPrimitivesInPlanes(View.Frustum.Planes, Candidates);
    for (UPrimitiveComponent* Primitive : Candidates)
    {
        FWalkOrder Order;
        if (IntersectsFrustum(View.Frustum, Primitive) && IsPrimitiveDrawable(Primitive) &&
            FindWalkOrder(World, Primitive, Order))
        {
            Primitive->LastRenderTime = Now;
            Primitive->LastRenderTimeOnScreen = Now;
        }
    }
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
