#pragma once
// FMinimalViewInfo: what a camera reports and the camera manager caches as its point of view.

#include "CoreMinimal.h"

namespace ECameraProjectionMode
{
enum Type : uint8
{
    Perspective,
    Orthographic
};
} // namespace ECameraProjectionMode

struct FMinimalViewInfo
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    /** Horizontal field of view in degrees (perspective only). */
    float FOV = 90.0f;
    /** Width over height; used for the projection only when bConstrainAspectRatio is set. */
    float AspectRatio = 1.777778f;
    /** True: letterbox the view to AspectRatio; false: take the viewport's aspect ratio. */
    bool bConstrainAspectRatio = false;
    ECameraProjectionMode::Type ProjectionMode = ECameraProjectionMode::Perspective;
    /** Width of the view in world units (orthographic only). */
    float OrthoWidth = 512.0f;

    /** True when both describe the same view, each value within Tolerance. */
    bool Equals(const FMinimalViewInfo& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return Location.Equals(Other.Location, Tolerance) && Rotation.Equals(Other.Rotation, Tolerance) &&
               FMath::Abs(FOV - Other.FOV) <= Tolerance &&
               FMath::Abs(AspectRatio - Other.AspectRatio) <= Tolerance &&
               bConstrainAspectRatio == Other.bConstrainAspectRatio &&
               ProjectionMode == Other.ProjectionMode &&
               FMath::Abs(OrthoWidth - Other.OrthoWidth) <= Tolerance;
    }
};
