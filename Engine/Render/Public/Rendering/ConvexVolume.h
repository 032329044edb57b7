#pragma once
// FConvexVolume: a convex region bounded by planes whose normals point out of it; a view frustum.
//   FConvexVolume Frustum;
//   GetViewFrustumBounds(Frustum, ViewProjection);        // four sides plus the near plane
//   if (Frustum.IntersectBox(Bounds.Origin, Bounds.BoxExtent)) ...  // the box is at least partly inside
// Box tests are conservative, as renderers cull: a box near a corner may pass without touching.

#include "CoreMinimal.h"

struct FConvexVolume
{
    /** Bounding planes, unit normals pointing outward: a point is inside when PlaneDot <= 0 for each. */
    TArray<FPlane> Planes;

    /** False only when the box lies wholly outside one plane; true for a volume without planes. */
    bool IntersectBox(const FVector& Origin, const FVector& Extent) const;
    /** False only when the sphere lies wholly outside one plane. */
    bool IntersectSphere(const FVector& Origin, double Radius) const;
};

/** Fills OutVolume with the planes of a view-projection matrix (row vectors, clip depth 0..w in either
 *  direction): left, right, bottom, top, then the two depth planes; a depth plane at infinity is left out. */
void GetViewFrustumBounds(FConvexVolume& OutVolume, const FMatrix& ViewProjectionMatrix);

namespace QM::Render
{
/** World directions into view space (X right, Y up, Z forward) for a view looking along Rotation. */
FMatrix MakeViewRotationMatrix(const FRotator& Rotation);
/** World positions to clip space for a view at Location looking along Rotation through Projection. */
FMatrix MakeViewProjectionMatrix(const FVector& Location, const FRotator& Rotation,
                                 const FMatrix& Projection);
/** The engine's perspective: reversed depth, near plane at NearClip, no far plane; FOVDegrees is horizontal.
 */
FMatrix MakePerspectiveProjection(float FOVDegrees, float Width, float Height, float NearClip);
} // namespace QM::Render
