#pragma once
// USceneRenderer: the renderer of one world, run by the world's render step (UWorld::OnRender).
//   USceneRenderer* Renderer = USceneRenderer::Get(World);   // made and hooked on first use
//   World->Tick(DeltaSeconds);   // main views mark what they see, then the queued captures run
//   Renderer->GetStats().CapturesExecutedThisFrame;
// Each world has its own renderer (a subsystem of the world), so server and client worlds never share
// queues or statistics. A scene capture component attaches its world's renderer when it registers.
// Views find the primitives they may see through the world's spatial index, so a view costs what it
// sees rather than what the world holds; the results are those of walking the world's actors and
// their components in order.

#include "WorldSubsystem.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Rendering/ConvexVolume.h"

#include <vector>

class UActorComponent;
class UPrimitiveComponent;
class USceneCaptureComponent2D;

/** One main view drawn in a frame: a local player's point of view. */
struct FSceneViewInfo
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    float FOV = 90.0f;
    /** Width over height of the viewport. */
    float AspectRatio = 1.0f;
    FMatrix ProjectionMatrix;
    FConvexVolume Frustum;
};

struct FSceneRendererStats
{
    int32 ViewsRenderedThisFrame = 0;
    int32 CapturesExecutedThisFrame = 0;
    int64 ViewsRenderedTotal = 0;
    int64 CapturesExecutedTotal = 0;
    /** Render steps run so far. */
    int64 FramesRendered = 0;
};

class USceneRenderer : public UWorldSubsystem
{
    DECLARE_CLASS(USceneRenderer, UWorldSubsystem)
public:
    /** Near clip plane distance of every view and capture. */
    static constexpr float NearClipPlane = 10.0f;

    /** The world's renderer, made and hooked into its render step on first use; null for a null world. */
    static USceneRenderer* Get(UWorld* World);
    /** The world's renderer when one was made; null otherwise. */
    static USceneRenderer* Find(const UWorld* World);

    void Initialize() override;
    void Deinitialize() override;

    /** The render step: main views first, then the deferred captures in queue order, then the
     *  every-frame captures not captured already this frame. */
    void RenderFrame();

    /** Queues Capture for the next render step; false when it is queued already (or null). */
    bool QueueDeferredCapture(USceneCaptureComponent2D* Capture);
    bool IsCaptureQueued(const USceneCaptureComponent2D* Capture) const;

    /** Renders Capture into its target now; false (and nothing recorded) without a target or world. */
    bool ExecuteCapture(USceneCaptureComponent2D* Capture);

    /** Draws View: marks every visible primitive whose bounds touch the frustum as rendered now. */
    void RenderView(const FSceneViewInfo& View);
    /** The main views of the world this frame: one per local player with a camera and a viewport. */
    void GatherMainViews(TArray<FSceneViewInfo>& OutViews) const;
    /** Views drawn at the last render step. */
    const TArray<FSceneViewInfo>& GetLastViews() const { return LastViews; }

    const FSceneRendererStats& GetStats() const { return Stats; }

    /** A view with its projection and frustum made from location, rotation, FOV and size. */
    static FSceneViewInfo MakeView(const FVector& Location, const FRotator& Rotation, float FOV, float Width,
                                   float Height);
    /** True when a view of the world draws Primitive at all: registered, visible, not hidden in game. */
    static bool IsPrimitiveDrawable(const UPrimitiveComponent* Primitive);

    /** Called by a capture component as it registers in and unregisters from this renderer's world. */
    void AddRegisteredCapture(USceneCaptureComponent2D* Capture);
    void RemoveRegisteredCapture(USceneCaptureComponent2D* Capture);

private:
    /** Where a walk of the world's actors (levels in order, each level's actors in order, then each
     *  actor's components in order) meets a component: the level's place, the actor's spawn serial and
     *  the component's place, one above the other in a single number, so that sorting compares once. */
    __extension__ typedef unsigned __int128 FWalkOrder;
    /** A walk order packed into 64 bits for sorting a view's primitives: the level's place, the
     *  actor's spawn serial and the component's place, when each fits its bits. */
    static constexpr int32 LevelKeyBits = 12;
    static constexpr int32 SerialKeyBits = 40;
    static constexpr int32 PlaceKeyBits = 12;
    using FVisible = std::pair<uint64, UPrimitiveComponent*>;
    /** False when the walk never meets Component: no live owner in one of the world's levels, or not
     *  among its owner's components. */
    static bool FindWalkOrder(const UWorld* World, const UActorComponent* Component, FWalkOrder& Out);

    void OnWorldRender(UWorld* World, float DeltaSeconds);
    /** Calls Visit for each primitive a view through Frustum draws, in no order: a main view's, or with
     *  bCapture the capture's, by its own rules too (clip plane, hidden lists), with its packed walk key
     *  and what of its level place, serial and component place lies beyond the key's bits (zero when
     *  they fit). */
    template <bool bCapture, typename FVisit>
    void ForEachDrawn(const FConvexVolume& Frustum, const USceneCaptureComponent2D* Capture, FVisit&& Visit);
    /** Fills Visible with what Capture draws through CaptureFrustum, with each primitive's packed walk
     *  key, in no order, and VisibleRuns with where its ascending runs begin. */
    void GatherVisible(const USceneCaptureComponent2D* Capture);
    /** Puts Visible in walk order: by the packed keys, or by the full walk order when one did not fit. */
    void SortVisible();

    /** Capture components registered in this world, in no order (each knows its slot). */
    TArray<USceneCaptureComponent2D*> RegisteredCaptures;
    // Scratch storage reused from view to view and frame to frame, so that neither allocates once
    // warmed up.
    FConvexVolume CaptureFrustum;
    TArray<FPlane> ViewPlanes;
    TArray<UPrimitiveComponent*> Candidates;
    std::vector<FVisible> Visible;
    std::vector<FVisible> VisibleMerged;
    std::vector<uint32> VisibleRuns;
    bool bVisibleKeysFit = true;
    std::vector<std::pair<FWalkOrder, UPrimitiveComponent*>> FullOrder;
    std::vector<std::pair<FWalkOrder, USceneCaptureComponent2D*>> EveryFrame;
    std::vector<const UObject*> HiddenObjects;
    TArray<TWeakObjectPtr<USceneCaptureComponent2D>> RunningQueue;
    TArray<USceneCaptureComponent2D*> Captured;

    TArray<TWeakObjectPtr<USceneCaptureComponent2D>> DeferredCaptures;
    TArray<FSceneViewInfo> LastViews;
    FSceneRendererStats Stats;
    FDelegateHandle RenderHandle;
};
