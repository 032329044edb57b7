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
// The clip plane of a capture cuts away primitives whose bounds lie wholly on its back side: where
// PlaneDot(Origin) + |Unit.X * Extent.X| + ... < 0. That is the frustum's test of the same plane turned
// round, to the last bit (negating a plane negates its PlaneDot exactly), so the index makes it with
// the frustum's. A plane without a normal cuts nothing.
void AddClipPlane(const FVector& Base, const FVector& Normal, TArray<FPlane>& Planes)
{
    const FVector Unit = Normal.GetSafeNormal();
    if (Unit.IsNearlyZero())
        return;
    const FPlane Plane(Base, Unit);
    Planes.Add(FPlane(-Plane.X, -Plane.Y, -Plane.Z, -Plane.W));
}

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

template <bool bCapture, typename FVisit>
void USceneRenderer::ForEachDrawn(const FConvexVolume& Frustum, const USceneCaptureComponent2D* Capture,
                                  FVisit&& Visit)
{
    const UWorld* World = GetWorld();
    // The index makes the frustum's box test itself (and the clip plane's), and leaves out what is not
    // visible: what it finds is what the view holds, less what the drawable test would refuse.
    ViewPlanes = Frustum.Planes;
    if (Capture && Capture->bEnableClipPlane)
        AddClipPlane(Capture->ClipPlaneBase, Capture->ClipPlaneNormal, ViewPlanes);
    Candidates.Reset();
    World->QueryPrimitivesInPlanes(ViewPlanes, Candidates, true);
    const bool bHiddenActors = Capture && !Capture->HiddenActors.IsEmpty();
    const bool bHiddenComponents = Capture && !Capture->HiddenComponents.IsEmpty();
    HiddenObjects.clear();
    if (bHiddenActors || bHiddenComponents)
    {
        ResolveSorted(Capture->HiddenActors, HiddenObjects);
        ResolveSorted(Capture->HiddenComponents, HiddenObjects);
        std::sort(HiddenObjects.begin(), HiddenObjects.end());
    }

    // IsPrimitiveDrawable and FindWalkOrder, with what is the same for every candidate found once: a
    // primitive in this world's index is registered in this world, so its world is this one. An
    // actor's primitives mostly come one after the other, and its level is mostly the last one's.
    const bool bGameWorld = World->IsGameWorld();
    const AActor* LastOwner = nullptr;
    bool bOwnerDrawn = false;
    uint64 OwnerKey = 0;
    const ULevel* LastLevel = nullptr;
    int32 LastLevelIndex = INDEX_NONE;
    // The owner's level place and serial shifted past their bits: zero when both fit.
    uint64 OwnerOverflow = 0;
    // Each candidate is a few cache misses (the primitive's header, flags and render times, its owner's
    // header and flags) that its own tests wait on one after the other; asked for ahead, they overlap.
    // An owner is known once its primitive has arrived, so it is asked for half as far ahead.
    constexpr int32 PrimitiveAhead = 8;
    constexpr int32 OwnerAhead = PrimitiveAhead / 2;
    const int32 NumCandidates = Candidates.Num();
    for (int32 CandidateIndex = 0; CandidateIndex < NumCandidates; ++CandidateIndex)
    {
        if (CandidateIndex + PrimitiveAhead < NumCandidates)
        {
            const UPrimitiveComponent* Ahead = Candidates[CandidateIndex + PrimitiveAhead];
            __builtin_prefetch(Ahead);
            Ahead->PrefetchVisibilityFlags();
            __builtin_prefetch(&Ahead->LastRenderTime);
        }
        if (CandidateIndex + OwnerAhead < NumCandidates)
        {
            if (const AActor* Ahead = Candidates[CandidateIndex + OwnerAhead]->GetOwner())
            {
                __builtin_prefetch(Ahead);
                __builtin_prefetch(&Ahead->bHidden);
            }
        }
        UPrimitiveComponent* Primitive = Candidates[CandidateIndex];
        if (!IsValid(Primitive) || !Primitive->IsRegistered() || Primitive->IsBeingDestroyed() ||
            !Primitive->GetVisibleFlag() || (bGameWorld && Primitive->GetHiddenInGameFlag()))
            continue;
        if (bCapture && Primitive->bHiddenInSceneCapture)
            continue;
        const AActor* Owner = Primitive->GetOwner();
        if (Owner != LastOwner)
        {
            LastOwner = Owner;
            // The walk visits the live actors of the world's levels only. An actor and a component
            // never share an address, so one hidden list serves both.
            bOwnerDrawn = IsValid(Owner) && !Owner->IsActorBeingDestroyed() &&
                          !(bGameWorld && Owner->IsHidden()) &&
                          !(bHiddenActors && ContainsSorted(HiddenObjects, Owner));
            if (bOwnerDrawn)
            {
                const ULevel* Level = Owner->GetLevel();
                if (Level != LastLevel)
                {
                    LastLevel = Level;
                    LastLevelIndex = World->FindLevelIndex(Level);
                }
                bOwnerDrawn = LastLevelIndex != INDEX_NONE;
                if constexpr (bCapture)
                {
                    const uint64 Serial = Owner->GetSpawnSerial();
                    OwnerOverflow =
                        (uint64(uint32(LastLevelIndex)) >> LevelKeyBits) | (Serial >> SerialKeyBits);
                    OwnerKey = (uint64(uint32(LastLevelIndex)) << (SerialKeyBits + PlaceKeyBits)) |
                               (Serial << PlaceKeyBits);
                }
            }
        }
        if (!bOwnerDrawn || (bHiddenComponents && ContainsSorted(HiddenObjects, Primitive)))
            continue;
        const int32 Place = Owner->FindOwnedComponentIndex(Primitive);
        if (Place == INDEX_NONE)
            continue;
        if constexpr (bCapture)
            Visit(OwnerKey | uint32(Place), OwnerOverflow | (uint32(Place) >> PlaceKeyBits), Primitive);
        else
            Visit(Primitive);
    }
}

void USceneRenderer::GatherVisible(const USceneCaptureComponent2D* Capture)
{
    // Where Visible steps down (where one ascending run ends and the next begins), for the sort.
    VisibleRuns.clear();
    VisibleRuns.push_back(0);
    Visible.clear();
    uint64 Overflow = 0;
    ForEachDrawn<true>(CaptureFrustum, Capture,
                       [this, &Overflow](uint64 Key, uint64 KeyOverflow, UPrimitiveComponent* Primitive)
                       {
                           Overflow |= KeyOverflow;
                           if (!Visible.empty() && Key < Visible.back().first)
                               VisibleRuns.push_back(uint32(Visible.size()));
                           Visible.emplace_back(Key, Primitive);
                       });
    bVisibleKeysFit = Overflow == 0;
}

namespace
{
// Merges the ascending runs [Begin, Middle) and [Middle, End) of Items in place. Only where they
// overlap is anything moved: the first run's head below the second's first element and the second's
// tail above the first's last element stay where they are.
template <typename T>
void MergeAdjacentRuns(std::vector<T>& Items, uint32 Begin, uint32 Middle, uint32 End,
                       std::vector<T>& Scratch)
{
    const auto Less = [](const T& A, const T& B) { return A.first < B.first; };
    if (Begin == Middle || Middle == End || !Less(Items[Middle], Items[Middle - 1]))
        return;
    T* const Base = Items.data();
    T* First = std::upper_bound(Base + Begin, Base + Middle, Base[Middle], Less);
    T* Last = std::lower_bound(Base + Middle, Base + End, Base[Middle - 1], Less);
    // The first run's overlapping part waits aside; the merge fills its place from the front and
    // never overtakes the second run's unread elements.
    Scratch.assign(First, Base + Middle);
    const T* A = Scratch.data();
    const T* const AEnd = A + Scratch.size();
    const T* B = Base + Middle;
    T* Out = First;
    while (A != AEnd && B != Last)
        *Out++ = Less(*B, *A) ? *B++ : *A++;
    std::copy(A, AEnd, Out);
}
} // namespace

void USceneRenderer::SortVisible()
{
    if (!bVisibleKeysFit)
    {
        // A world beyond the packed keys' reach (thousands of levels or of one actor's components, or
        // a trillion spawns): sorted by the full walk order, found again for each.
        FullOrder.clear();
        for (const auto& [Key, Primitive] : Visible)
        {
            FWalkOrder Order = 0;
            FindWalkOrder(GetWorld(), Primitive, Order);
            FullOrder.emplace_back(Order, Primitive);
        }
        std::sort(FullOrder.begin(), FullOrder.end(),
                  [](const auto& A, const auto& B) { return A.first < B.first; });
        for (size_t I = 0; I < FullOrder.size(); ++I)
            Visible[I].second = FullOrder[I].second;
        return;
    }
    // The index yields each block's members mostly in spawn order and the blocks of a level together,
    // so Visible is a few ascending runs that overlap little: merged in place where they overlap, they
    // cost less than sorting, and nothing when they are in order already.
    const uint32 Num = uint32(Visible.size());
    VisibleRuns.push_back(Num);
    while (VisibleRuns.size() > 2)
    {
        const size_t Runs = VisibleRuns.size() - 1;
        size_t Merged = 0;
        for (size_t Run = 0; Run < Runs; Run += 2)
        {
            if (Run + 1 < Runs)
                MergeAdjacentRuns(Visible, VisibleRuns[Run], VisibleRuns[Run + 1], VisibleRuns[Run + 2],
                                  VisibleMerged);
            VisibleRuns[Merged++] = VisibleRuns[Run];
        }
        VisibleRuns[Merged++] = Num;
        VisibleRuns.resize(Merged);
    }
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

    GatherMainViews(LastViews);
    for (const FSceneViewInfo& View : LastViews)
        RenderView(View);

    // Captures queued while these run (a capture moving another) wait for the next frame.
    RunningQueue.Reset();
    RunningQueue.swap(DeferredCaptures);
    Captured.Reset();
    for (const TWeakObjectPtr<USceneCaptureComponent2D>& Weak : RunningQueue)
    {
        USceneCaptureComponent2D* Capture = Weak.Get();
        if (Capture && Capture->IsRegistered() && Capture->GetWorld() == World && ExecuteCapture(Capture))
            Captured.Add(Capture);
    }
    RunningQueue.Reset();

    // Every-frame captures run in the order of the world's actors and their components.
    EveryFrame.clear();
    // The flag can change at any time, so every registered capture is asked each frame; asking for a
    // later one's flag ahead hides the cache miss on each (a world of portals has a capture apiece).
    constexpr int32 FlagPrefetchDistance = 8;
    for (int32 Index = 0, Num = RegisteredCaptures.Num(); Index < Num; ++Index)
    {
        if (Index + FlagPrefetchDistance < Num)
            __builtin_prefetch(&RegisteredCaptures[Index + FlagPrefetchDistance]->bCaptureEveryFrame);
        USceneCaptureComponent2D* Capture = RegisteredCaptures[Index];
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

    GetViewFrustumBounds(CaptureFrustum,
                         QM::Render::MakeViewProjectionMatrix(Record.ViewLocation, Record.ViewRotation,
                                                              Record.ProjectionMatrix));
    GatherVisible(Capture);
    SortVisible();
    // The target's last picture gives its storage to the new one.
    Record.DrawnPrimitives = std::move(Target->LastCapture.DrawnPrimitives);
    Record.DrawnPrimitives.Reset();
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
    ForEachDrawn<false>(View.Frustum, nullptr,
                        [Now](UPrimitiveComponent* Primitive)
                        {
                            Primitive->LastRenderTime = Now;
                            Primitive->LastRenderTimeOnScreen = Now;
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
    // The views already in OutViews are filled again, so that their planes keep their storage.
    int32 NumViews = 0;
    const UGameplayWorldSubsystem* Gameplay = UGameplayWorldSubsystem::Find(GetWorld());
    const TArray<TObjectPtr<ULocalPlayer>>* Entries = Gameplay ? &Gameplay->GetLocalPlayerEntries() : nullptr;
    for (int32 Index = 0; Entries && Index < Entries->Num(); ++Index)
    {
        ULocalPlayer* Player = (*Entries)[Index].Get();
        if (!IsValid(Player))
            continue;
        // A player is drawn into its viewport; one without a viewport (or a controller) has no view.
        FViewport* Viewport = Player->ViewportClient ? Player->ViewportClient->GetGameViewport() : nullptr;
        FSceneViewProjectionData Projection;
        FMinimalViewInfo ViewPoint;
        if (!Viewport || !Player->GetProjectionData(Viewport, Projection) || !Player->GetViewPoint(ViewPoint))
            continue;
        if (NumViews == OutViews.Num())
            OutViews.emplace_back();
        FSceneViewInfo& View = OutViews[NumViews++];
        View.Location = Projection.ViewOrigin;
        View.Rotation = ViewPoint.Rotation;
        View.FOV = ViewPoint.FOV;
        View.AspectRatio = Viewport->GetDesiredAspectRatio();
        View.ProjectionMatrix = Projection.ProjectionMatrix;
        GetViewFrustumBounds(View.Frustum, Projection.ComputeViewProjectionMatrix());
    }
    OutViews.resize(size_t(NumViews));
}
