#pragma once
// USceneCaptureComponent2D: a camera that renders the world from its own place into a render target.
//   Capture->TextureTarget = RenderTarget;
//   Capture->bCaptureEveryFrame = false;  Capture->bCaptureOnMovement = false;
//   Capture->CaptureSceneDeferred();      // drawn at the world's next render step, after the main views
// What a capture rendered is recorded on its target (UTextureRenderTarget2D::LastCapture).

#include "Components/SceneComponent.h"
#include "Engine/PostProcessSettings.h"
#include "Engine/SceneCaptureSource.h"

class UTextureRenderTarget2D;
class UPrimitiveComponent;

class USceneCaptureComponent2D : public USceneComponent
{
    DECLARE_CLASS(USceneCaptureComponent2D, USceneComponent)
public:
    USceneCaptureComponent2D();

    /** The render target captures draw into; without one a capture does nothing. */
    TObjectPtr<UTextureRenderTarget2D> TextureTarget;
    /** Capture at every render step of the world (after the deferred captures). */
    bool bCaptureEveryFrame = true;
    /** Queue a deferred capture whenever the component's world transform changes. */
    bool bCaptureOnMovement = true;
    /** Keep the capture's rendering state between captures. The headless renderer keeps no state
     *  between captures, so the setting is stored but changes nothing. */
    bool bAlwaysPersistRenderingState = false;
    ESceneCaptureSource CaptureSource = SCS_SceneColorHDR;
    /** Scales the distance used to pick meshes' levels of detail. */
    float LODDistanceFactor = 1.0f;
    FPostProcessSettings PostProcessSettings;
    float PostProcessBlendWeight = 1.0f;

    /** Horizontal field of view in degrees, used when bUseCustomProjectionMatrix is false. */
    float FOVAngle = 90.0f;
    bool bUseCustomProjectionMatrix = false;
    FMatrix CustomProjectionMatrix;

    /** Cut away everything on the back side of the plane through ClipPlaneBase facing ClipPlaneNormal. */
    bool bEnableClipPlane = false;
    FVector ClipPlaneBase = FVector::ZeroVector;
    FVector ClipPlaneNormal = FVector(0.0, 0.0, 1.0);

    /** Actors and components never drawn by this capture. */
    TArray<TWeakObjectPtr<AActor>> HiddenActors;
    TArray<TWeakObjectPtr<UPrimitiveComponent>> HiddenComponents;
    /** Adds Component to HiddenComponents once; null is ignored. */
    void HideComponent(UPrimitiveComponent* Component);
    /** Adds every primitive of Actor to HiddenComponents once; null is ignored. */
    void HideActorComponents(AActor* Actor);
    /** Empties both hidden lists. */
    void ClearHiddenComponents();

    /** Queues a capture for the world's next render step; once per frame however often it is asked.
     *  Does nothing outside a world. */
    void CaptureSceneDeferred();
    /** Captures at once; nothing without a TextureTarget or outside a world. */
    void CaptureScene();
    /** The projection a capture uses now: the custom matrix, or the engine perspective from FOVAngle and
     *  the target's size (square without a target). */
    FMatrix GetCaptureProjectionMatrix() const;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags, ETeleportType Teleport) override;

private:
    friend class USceneRenderer;
    /** Place in the renderer's list of registered captures; INDEX_NONE while not in it. */
    int32 RendererSlot = INDEX_NONE;
};
