#pragma once
// FSceneViewProjectionData: the matrices of one view, as a local player computes them for rendering.
// View space: X right, Y up, Z forward (ViewRotationMatrix turns world axes into it).

#include "CoreMinimal.h"
#include "Math/IntPoint.h"

struct FSceneViewProjectionData
{
    /** World location of the eye. */
    FVector ViewOrigin = FVector::ZeroVector;
    /** World directions into view space: the inverse of the view rotation, then the axis swap. */
    FMatrix ViewRotationMatrix = FMatrix::Identity;
    /** View space to clip space. */
    FMatrix ProjectionMatrix = FMatrix::Identity;
    /** The pixel rectangle of the view in its viewport: Min inclusive, Max exclusive. */
    FIntPoint ViewRectMin = FIntPoint(0, 0);
    FIntPoint ViewRectMax = FIntPoint(0, 0);

    /** World positions to clip space: translation by -ViewOrigin, then ViewRotationMatrix, then projection.
     */
    FMatrix ComputeViewProjectionMatrix() const
    {
        return FTranslationMatrix(-ViewOrigin) * ViewRotationMatrix * ProjectionMatrix;
    }
};
