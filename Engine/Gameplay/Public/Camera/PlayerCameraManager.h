#pragma once
// APlayerCameraManager: computes a player's view each frame and stands where the view is.
//   Its tick (after the controller's, and after the view target and the target's ticking components)
//   runs UpdateCamera: the view of the target's first active UCameraComponent, or the target's eyes
//   without one; then content's BlueprintUpdateCamera may replace it; then the root component
//   "TransformComponent" is moved to the view, so its TransformUpdated event fires whenever the camera
//   moves. GetCameraLocation/Rotation/FOVAngle read the cached view.

#include "Actor.h"
#include "Camera/MinimalViewInfo.h"

class APlayerController;
class UCameraComponent;

/** A cached view and the world time it was computed at. */
struct FCameraCacheEntry
{
    float TimeStamp = 0.0f;
    FMinimalViewInfo POV;
};

/** The actor a camera manager looks through and the view computed for it. */
struct FTViewTarget
{
    TObjectPtr<AActor> Target;
    FMinimalViewInfo POV;

    AActor* GetTarget() const { return Target.Get(); }
};

class APlayerCameraManager : public AActor
{
    DECLARE_CLASS(APlayerCameraManager, AActor)
public:
    APlayerCameraManager();

    /** The root: placed at the view by every UpdateCamera. */
    TObjectPtr<USceneComponent> TransformComponent;
    /** The controller this camera manager serves (set by InitializeFor). */
    TObjectPtr<APlayerController> PCOwner;
    APlayerController* GetOwningPlayerController() const { return PCOwner.Get(); }
    /** Serves PC: owner, tick after PC, view target PC's pawn (or PC itself). */
    virtual void InitializeFor(APlayerController* PC);

    float DefaultFOV = 90.0f;
    float DefaultAspectRatio = 1.777778f;
    bool bDefaultConstrainAspectRatio = false;
    float DefaultOrthoWidth = 512.0f;
    /** Limits of the control rotation's pitch that the controller's rotation update applies. */
    float ViewPitchMin = -89.9f;
    float ViewPitchMax = 89.9f;
    /** Pitch clamped to the view limits, angles normalised to (-180, 180]. */
    FRotator LimitViewRotation(const FRotator& ViewRotation) const;

    // --- View target ---
    /** Looks through NewTarget from the next UpdateCamera on; null means the owning controller. The
     *  camera manager's tick then follows the target's (a target that ticks after the camera manager
     *  makes a cycle: the tick step breaks it and the view lags a frame). */
    virtual void SetViewTarget(AActor* NewTarget);
    /** The actor looked through; the owning controller when the target is gone. */
    AActor* GetViewTarget() const;
    FTViewTarget ViewTarget;

    // --- The view ---
    /** Computes the view for this frame (see the header comment) and moves the root to it. */
    virtual void UpdateCamera(float DeltaTime);
    /** Fills OutVT.POV from OutVT.Target: its first active camera component's view, else its eyes; then
     *  BlueprintUpdateCamera may replace location, rotation and field of view. */
    virtual void UpdateViewTarget(FTViewTarget& OutVT, float DeltaTime);
    /** Content's view override. The outputs arrive holding the view computed so far; return true to use
     *  what the implementation leaves in them. Without an implementation: false, outputs unchanged. */
    bool BlueprintUpdateCamera(AActor* CameraTarget, FVector& NewCameraLocation, FRotator& NewCameraRotation,
                               float& NewCameraFOV);

    FVector GetCameraLocation() const { return CameraCachePrivate.POV.Location; }
    FRotator GetCameraRotation() const { return CameraCachePrivate.POV.Rotation; }
    /** The locked field of view when SetFOV locked one, else the cached view's. */
    float GetFOVAngle() const { return LockedFOV > 0.0f ? LockedFOV : CameraCachePrivate.POV.FOV; }
    /** Locks the field of view to NewFOV degrees (0 or less unlocks). */
    void SetFOV(float NewFOV) { LockedFOV = NewFOV; }
    void UnlockFOV() { LockedFOV = 0.0f; }
    const FMinimalViewInfo& GetCameraCacheView() const { return CameraCachePrivate.POV; }
    float GetCameraCacheTime() const { return CameraCachePrivate.TimeStamp; }
    /** The view of the last UpdateCamera (identity at the origin, field of view DefaultFOV before). */
    FCameraCacheEntry CameraCachePrivate;
    float LockedFOV = 0.0f;

    // --- Camera cuts ---
    /** Marks this frame's view as a cut (no blending or temporal history into it); the mark lasts until
     *  the end of the frame that runs next or now, after its render. */
    void SetGameCameraCutThisFrame();
    bool bGameCameraCutThisFrame = false;

    /** The first active camera component of Actor in component order; null for a null actor or none. */
    static UCameraComponent* FindActiveCameraComponent(const AActor* Actor);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    void Tick(float DeltaSeconds) override;

private:
    void OnWorldFrameEnd(UWorld* World, float DeltaSeconds);
    void FollowTargetTicks(AActor* Target, bool bFollow);

    FDelegateHandle FrameEndHandle;
    TWeakObjectPtr<AActor> FollowedTarget;
};
