/*
 * Turns a local player's current view into the matrices and screen rectangle needed for rendering.
 * GetViewPoint takes the view from the controller's camera manager, or from the controller itself
 * without one, and GetProjectionData combines it with the viewport size. Both return false when
 * there is nothing to show, and callers must check that before using the output.
 */
#include "Engine/LocalPlayer.h"

#include "Camera/MinimalViewInfo.h"
#include "Camera/PlayerCameraManager.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Viewport.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(UPlayer, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("PlayerController", &UPlayer::PlayerController,
                               CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
                })

IMPLEMENT_CLASS(ULocalPlayer, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("ControllerId", &ULocalPlayer::ControllerId,
                               CPF_BlueprintVisible | CPF_BlueprintReadOnly)
                        .Property("ViewportClient", &ULocalPlayer::ViewportClient,
                                  CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient)
                        .Function("GetControllerId", &ULocalPlayer::GetControllerId,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure);
                })

namespace
{
// Turns world axes (X forward, Y right, Z up) into view axes (X right, Y up, Z forward).
const FMatrix ViewAxisSwap(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));

// The largest rectangle of AspectRatio centred in a Width x Height viewport.
void ConstrainViewRect(int32 Width, int32 Height, float AspectRatio, FIntPoint& OutMin, FIntPoint& OutMax)
{
    OutMin = FIntPoint(0, 0);
    OutMax = FIntPoint(Width, Height);
    // A ratio of zero or less cannot be fitted, so the whole viewport is used.
    if (AspectRatio <= 0.0f)
        return;
    // Height must not be zero here; GetProjectionData rejects empty viewports first.
    const double ViewportRatio = double(Width) / double(Height);
    if (ViewportRatio > AspectRatio)
    {
        // Too wide a viewport gets bars at the sides: 1920 x 1080 at a ratio of 4:3 gives a width
        // of 1440, from X 240 to 1680. The minimum of 1 keeps the rectangle from becoming empty.
        const int32 NewWidth = FMath::Max(1, FMath::RoundToInt(double(Height) * AspectRatio));
        OutMin.X = (Width - NewWidth) / 2;
        OutMax.X = OutMin.X + NewWidth;
    }
    else if (ViewportRatio < AspectRatio)
    {
        // Too tall a viewport gets bars above and below: 1000 x 1000 at 2.0 gives a height of 500,
        // from Y 250 to 750.
        const int32 NewHeight = FMath::Max(1, FMath::RoundToInt(double(Width) / AspectRatio));
        OutMin.Y = (Height - NewHeight) / 2;
        OutMax.Y = OutMin.Y + NewHeight;
    }
}

// Reversed-Z orthographic projection: depth 1 at the eye plane falling toward 0 far away.
FMatrix MakeReversedZOrtho(double HalfWidth, double HalfHeight)
{
    constexpr double FarDistance = 2097152.0; // the largest world extent
    // Depth is 1 - Z / FarDistance, so it is 1 at Z 0, 0.5 halfway and 0 at the far distance.
    const double ZScale = 1.0 / FarDistance;
    return FMatrix(FPlane(1.0 / HalfWidth, 0, 0, 0), FPlane(0, 1.0 / HalfHeight, 0, 0),
                   FPlane(0, 0, -ZScale, 0), FPlane(0, 0, 1.0, 1));
}
} // namespace

bool ULocalPlayer::GetViewPoint(FMinimalViewInfo& OutViewInfo) const
{
    const APlayerController* Controller = GetPlayerController();
    if (!IsValid(Controller))
        return false;
    if (const APlayerCameraManager* Manager = Controller->PlayerCameraManager.Get(); IsValid(Manager))
    {
        OutViewInfo = Manager->GetCameraCacheView();
        // The angle from GetFOVAngle replaces the cached one, so both must be taken from the
        // manager.
        OutViewInfo.FOV = Manager->GetFOVAngle();
        return true;
    }
    // Without a manager only location and rotation are known; the lens settings are the struct's
    // defaults.
    OutViewInfo = FMinimalViewInfo();
    Controller->GetPlayerViewPoint(OutViewInfo.Location, OutViewInfo.Rotation);
    return true;
}

bool ULocalPlayer::GetProjectionData(FViewport* Viewport, FSceneViewProjectionData& OutProjectionData,
                                     int32 /*StereoViewIndex*/) const
{
    // The failure checks come before the first write, so a false result leaves OutProjectionData
    // untouched.
    if (!Viewport)
        return false;
    const FIntPoint Size = Viewport->GetSizeXY();
    if (Size.X <= 0 || Size.Y <= 0)
        return false;
    FMinimalViewInfo View;
    if (!GetViewPoint(View))
        return false;

    FIntPoint RectMin, RectMax;
    if (View.bConstrainAspectRatio)
        ConstrainViewRect(Size.X, Size.Y, View.AspectRatio, RectMin, RectMax);
    else
    {
        RectMin = FIntPoint(0, 0);
        RectMax = Size;
    }
    const double Width = double(RectMax.X - RectMin.X);
    const double Height = double(RectMax.Y - RectMin.Y);

    OutProjectionData.ViewOrigin = View.Location;
    // The transpose of a rotation is its inverse, which takes world directions into the camera's
    // frame. A direction straight ahead becomes (1, 0, 0) there, and the swap turns it into (0, 0,
    // 1).
    OutProjectionData.ViewRotationMatrix = FRotationMatrix(View.Rotation).GetTransposed() * ViewAxisSwap;
    OutProjectionData.ViewRectMin = RectMin;
    OutProjectionData.ViewRectMax = RectMax;
    if (View.ProjectionMode == ECameraProjectionMode::Orthographic)
    {
        // OrthoWidth spans the full width and the height follows the rectangle's shape: 1000 in a
        // 1920 x 1080 rectangle gives halves of 500 and 281.25.
        const double HalfWidth = FMath::Max(1.0, double(View.OrthoWidth)) / 2.0;
        OutProjectionData.ProjectionMatrix = MakeReversedZOrtho(HalfWidth, HalfWidth * Height / Width);
    }
    else
    {
        // A field of view of 0 or less would divide by zero; the narrowest usable one stands in.
        const double FOV = FMath::Max(0.001, double(View.FOV));
        const double HalfFOVRadians = FMath::DegreesToRadians(FOV) / 2.0;
        OutProjectionData.ProjectionMatrix =
            FReversedZPerspectiveMatrix(HalfFOVRadians, Width, Height, NearClipPlane);
    }
    return true;
}
