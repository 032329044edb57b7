#include "Rendering/ConvexVolume.h"

#include <cmath>

bool FConvexVolume::IntersectBox(const FVector& Origin, const FVector& Extent) const
{
    for (const FPlane& Plane : Planes)
    {
        const double Distance = Plane.PlaneDot(Origin);
        const double PushOut =
            std::abs(Plane.X * Extent.X) + std::abs(Plane.Y * Extent.Y) + std::abs(Plane.Z * Extent.Z);
        if (Distance > PushOut)
            return false;
    }
    return true;
}

bool FConvexVolume::IntersectSphere(const FVector& Origin, double Radius) const
{
    for (const FPlane& Plane : Planes)
    {
        if (Plane.PlaneDot(Origin) > Radius)
            return false;
    }
    return true;
}

namespace
{
// Adds the half-space A*x + B*y + C*z + D >= 0 as an outward plane; skips a plane at infinity (no normal).
void AddInsideHalfSpace(FConvexVolume& Volume, double A, double B, double C, double D)
{
    const double Length = std::sqrt(A * A + B * B + C * C);
    if (Length < 1e-12)
        return;
    Volume.Planes.Add(FPlane(-A / Length, -B / Length, -C / Length, D / Length));
}
} // namespace

void GetViewFrustumBounds(FConvexVolume& OutVolume, const FMatrix& VP)
{
    OutVolume.Planes.Reset();
    // Row vectors: clip component J is the point dotted with column J.
    auto Column = [&VP](int32 J, int32 I) { return VP.M[I][J]; };
    auto Add = [&](double SX, int32 J, double SW)
    {
        // SW * w + SX * column J >= 0
        AddInsideHalfSpace(OutVolume, SW * Column(3, 0) + SX * Column(J, 0),
                           SW * Column(3, 1) + SX * Column(J, 1), SW * Column(3, 2) + SX * Column(J, 2),
                           SW * Column(3, 3) + SX * Column(J, 3));
    };
    Add(1.0, 0, 1.0);  // left:   x >= -w
    Add(-1.0, 0, 1.0); // right:  x <= w
    Add(1.0, 1, 1.0);  // bottom: y >= -w
    Add(-1.0, 1, 1.0); // top:    y <= w
    Add(1.0, 2, 0.0);  // depth z >= 0: near for a forward projection, far for a reversed one
    Add(-1.0, 2, 1.0); // depth z <= w: far for a forward projection, near for a reversed one
}

namespace QM::Render
{
FMatrix MakeViewRotationMatrix(const FRotator& Rotation)
{
    // World to view axes: inverse rotation, then world X (forward) to view Z, Y (right) to X, Z (up) to Y.
    const FMatrix Inverse = FRotationMatrix(Rotation).GetTransposed();
    const FMatrix Swap(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
    return Inverse * Swap;
}

FMatrix MakeViewProjectionMatrix(const FVector& Location, const FRotator& Rotation, const FMatrix& Projection)
{
    return FTranslationMatrix(-Location) * MakeViewRotationMatrix(Rotation) * Projection;
}

FMatrix MakePerspectiveProjection(float FOVDegrees, float Width, float Height, float NearClip)
{
    const double HalfFOV = FMath::DegreesToRadians(double(FOVDegrees)) * 0.5;
    return FReversedZPerspectiveMatrix(HalfFOV, Width, Height, NearClip);
}
} // namespace QM::Render
