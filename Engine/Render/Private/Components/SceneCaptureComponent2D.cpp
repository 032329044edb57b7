/*
 * Registers a scene capture component with reflection, keeps its hidden lists and passes its
 * capture requests to the world's USceneRenderer. Registration adds the component to that renderer
 * and unregistration removes it. Between the two, a capture either runs at once through
 * ExecuteCapture or is queued through QueueDeferredCapture, which movement can also trigger.
 * Nothing is drawn here: the renderer receives the component itself, and the projection is worked
 * out from the component's current settings when asked for.
 */
#include "Components/SceneCaptureComponent2D.h"
#include "Actor.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Rendering/SceneRenderer.h"
#include "World.h"

IMPLEMENT_CLASS(USceneCaptureComponent2D, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    using C = USceneCaptureComponent2D;
                    constexpr EPropertyFlags RW = CPF_EditAnywhere_BlueprintReadWrite;
                    // Besides its name, each Property call records the collector's reference
                    // visitor for the member's type. HiddenComponents is not listed, so neither
                    // content nor the collector reaches it by reflection; its entries are weak and
                    // keep no component alive.
                    B.Property("TextureTarget", &C::TextureTarget, RW)
                        .Property("bCaptureEveryFrame", &C::bCaptureEveryFrame, RW)
                        .Property("bCaptureOnMovement", &C::bCaptureOnMovement, RW)
                        .Property("bAlwaysPersistRenderingState", &C::bAlwaysPersistRenderingState, RW)
                        .Property("CaptureSource", &C::CaptureSource, RW)
                        .Property("LODDistanceFactor", &C::LODDistanceFactor, RW)
                        .Property("PostProcessSettings", &C::PostProcessSettings, RW)
                        .Property("PostProcessBlendWeight", &C::PostProcessBlendWeight, RW)
                        .Property("FOVAngle", &C::FOVAngle, RW)
                        .Property("bUseCustomProjectionMatrix", &C::bUseCustomProjectionMatrix, RW)
                        .Property("CustomProjectionMatrix", &C::CustomProjectionMatrix, RW)
                        .Property("bEnableClipPlane", &C::bEnableClipPlane, RW)
                        .Property("ClipPlaneBase", &C::ClipPlaneBase, RW)
                        .Property("ClipPlaneNormal", &C::ClipPlaneNormal, RW)
                        .Property("HiddenActors", &C::HiddenActors, RW)
                        .Function("CaptureScene", &C::CaptureScene, FUNC_BlueprintCallable)
                        .Function("CaptureSceneDeferred", &C::CaptureSceneDeferred, FUNC_BlueprintCallable)
                        .Function("HideComponent", &C::HideComponent, FUNC_BlueprintCallable, {"InComponent"})
                        .Function("HideActorComponents", &C::HideActorComponents, FUNC_BlueprintCallable,
                                  {"InActor"})
                        .Function("ClearHiddenComponents", &C::ClearHiddenComponents, FUNC_BlueprintCallable);
                })

static FRegisterCompiledInInfo GSceneCaptureComponent2DRecord("/Script/Engine", "SceneCaptureComponent2D.h",
                                                              [](FCompiledInTypes& T)
                                                              { T.Class<USceneCaptureComponent2D>(); });

USceneCaptureComponent2D::USceneCaptureComponent2D() = default;

void USceneCaptureComponent2D::HideComponent(UPrimitiveComponent* Component)
{
    // Weak pointers compare by slot index and serial number, so hiding the same component twice
    // leaves one entry.
    if (Component && !HiddenComponents.Contains(TWeakObjectPtr<UPrimitiveComponent>(Component)))
        HiddenComponents.Add(Component);
}

void USceneCaptureComponent2D::HideActorComponents(AActor* Actor)
{
    if (!Actor)
        return;
    TArray<UPrimitiveComponent*> Primitives;
    Actor->GetComponents(Primitives);
    // Takes the components the actor has now. One added later stays visible until this is called
    // again, and the repeat adds no duplicates.
    for (UPrimitiveComponent* Primitive : Primitives)
        HideComponent(Primitive);
}

void USceneCaptureComponent2D::ClearHiddenComponents()
{
    // Clears the actor list as well, so callers that still want some actors hidden must fill
    // HiddenActors again.
    HiddenActors.Empty();
    HiddenComponents.Empty();
}

void USceneCaptureComponent2D::CaptureSceneDeferred()
{
    if (!IsRegistered())
        return;
    // Unlike CaptureScene, this queues even when TextureTarget is null.
    if (USceneRenderer* Renderer = USceneRenderer::Get(GetWorld()))
        Renderer->QueueDeferredCapture(this);
}

void USceneCaptureComponent2D::CaptureScene()
{
    if (!IsRegistered() || !TextureTarget)
        return;
    if (USceneRenderer* Renderer = USceneRenderer::Get(GetWorld()))
        Renderer->ExecuteCapture(this);
}

FMatrix USceneCaptureComponent2D::GetCaptureProjectionMatrix() const
{
    // A custom matrix is returned as it stands: FOVAngle and the target's size play no part.
    if (bUseCustomProjectionMatrix)
        return CustomProjectionMatrix;
    const UTextureRenderTarget2D* Target = TextureTarget.Get();
    // A missing target or a size of 0 counts as 1, so neither dimension is ever zero. No target
    // gives 1 by 1, a square view; a 1024 by 512 target gives 1024 and 512.
    const float Width = Target && Target->SizeX > 0 ? float(Target->SizeX) : 1.0f;
    const float Height = Target && Target->SizeY > 0 ? float(Target->SizeY) : 1.0f;
    return QM::Render::MakePerspectiveProjection(FOVAngle, Width, Height, USceneRenderer::NearClipPlane);
}

void USceneCaptureComponent2D::OnRegister()
{
    Super::OnRegister();
    // Every-frame captures and the main views that portals test need a renderer in this world.
    if (USceneRenderer* Renderer = USceneRenderer::Get(GetWorld()))
        Renderer->AddRegisteredCapture(this);
}

void USceneCaptureComponent2D::OnUnregister()
{
    // Mirrors OnRegister in reverse: the renderer drops the capture before the base class
    // unregisters the component.
    if (USceneRenderer* Renderer = USceneRenderer::Find(GetWorld()))
        Renderer->RemoveRegisteredCapture(this);
    Super::OnUnregister();
}

void USceneCaptureComponent2D::OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags,
                                                 ETeleportType Teleport)
{
    Super::OnUpdateTransform(UpdateTransformFlags, Teleport);
    // Goes through the queue, not ExecuteCapture, so a move does not render from inside the
    // transform update. Moves made while unregistered request nothing.
    if (bCaptureOnMovement)
        CaptureSceneDeferred();
}
