#pragma once
// ULocalPlayer: a player on this machine, with its controller id and viewport. Local players live in
// their world (a standalone game, a listen server and each client world have their own); the world's
// first is player index 0 of UGameplayStatics.

#include "Engine/Player.h"
#include "Engine/SceneViewProjectionData.h"

class UGameViewportClient;
class FViewport;
struct FMinimalViewInfo;

class ULocalPlayer : public UPlayer
{
    DECLARE_CLASS(ULocalPlayer, UPlayer)
public:
    /** Near clip plane distance of the player's projection (reversed Z, far plane at infinity). */
    static constexpr float NearClipPlane = 10.0f;

    int32 GetControllerId() const { return ControllerId; }
    void SetControllerId(int32 NewControllerId) { ControllerId = NewControllerId; }
    int32 ControllerId = 0;

    TObjectPtr<UGameViewportClient> ViewportClient;

    /** The player's current view: the camera manager's cached view, else the controller's view point
     *  with the default field of view. False without a controller. */
    bool GetViewPoint(FMinimalViewInfo& OutViewInfo) const;
    /** The view's matrices for Viewport: origin and rotation from GetViewPoint; a perspective projection
     *  FReversedZPerspectiveMatrix(FOV / 2, width, height, NearClipPlane) from the camera manager's field
     *  of view and the viewport's aspect ratio (the view's own aspect ratio, letterboxed, when it
     *  constrains it; an orthographic view gets a reversed-Z orthographic matrix). Mono only:
     *  StereoViewIndex is ignored. False for a null or empty viewport or without a controller. */
    bool GetProjectionData(FViewport* Viewport, FSceneViewProjectionData& OutProjectionData,
                           int32 StereoViewIndex = -1) const;
};
