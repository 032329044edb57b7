/*
 * Transforms axis-aligned boxes and box-sphere bounds, and merges two bounds into one. A matrix
 * transform moves the centre and rebuilds the half size from the absolute matrix axes, without
 * visiting the eight corners. The FTransform overloads convert to a matrix first and share that
 * path.
 */
#include "Math/Box.h"

#include "Math/BoxSphereBounds.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"

#include <cstdio>

namespace
{
// Extent of a box with half size E after M: each world axis gathers |row| contributions.
FVector TransformExtent(const FMatrix& M, const FVector& E)
{
    // Taking absolute values keeps opposite contributions from cancelling: half size (1, 1, 0)
    // turned 45 degrees about Z gives X = 0.707 + 0.707 = 1.414.
    return M.GetScaledAxis(EAxis::X).GetAbs() * E.X + M.GetScaledAxis(EAxis::Y).GetAbs() * E.Y +
           M.GetScaledAxis(EAxis::Z).GetAbs() * E.Z;
}
} // namespace

FBox FBox::TransformBy(const FMatrix& M) const
{
    if (!IsValid)
        return FBox();
    const FVector Center = M.TransformPosition(GetCenter());
    const FVector Extent = TransformExtent(M, GetExtent());
    return FBox(Center - Extent, Center + Extent);
}

FBox FBox::TransformBy(const FTransform& T) const
{
    return TransformBy(T.ToMatrixWithScale());
}

std::string FBox::ToString() const
{
    return "IsValid=" + std::string(IsValid ? "true" : "false") + ", Min=(" + Min.ToString() + "), Max=(" +
           Max.ToString() + ")";
}

FBoxSphereBounds FBoxSphereBounds::operator+(const FBoxSphereBounds& Other) const
{
    FBox Box = GetBox();
    Box += Other.GetBox();
    FBoxSphereBounds Result(Box);
    // A and B are the radii needed around the new centre to enclose each old sphere; the larger
    // covers both, and the box's own radius is kept if smaller.
    const double A = (Origin - Result.Origin).Size() + SphereRadius;
    const double B = (Other.Origin - Result.Origin).Size() + Other.SphereRadius;
    Result.SphereRadius = FMath::Min(Result.SphereRadius, FMath::Max(A, B));
    return Result;
}

FBoxSphereBounds FBoxSphereBounds::TransformBy(const FMatrix& M) const
{
    FBoxSphereBounds Result;
    Result.Origin = M.TransformPosition(Origin);
    Result.BoxExtent = TransformExtent(M, BoxExtent);
    const double MaxAxisSq =
        FMath::Max3(M.GetScaledAxis(EAxis::X).SizeSquared(), M.GetScaledAxis(EAxis::Y).SizeSquared(),
                    M.GetScaledAxis(EAxis::Z).SizeSquared());
    // The longest axis bounds how far the sphere can stretch. Half size (1, 1, 1) with radius
    // 1.732 scaled by (1, 2, 3) gives 5.196, but the new box's half diagonal, 3.742, is tighter.
    Result.SphereRadius = FMath::Min(SphereRadius * std::sqrt(MaxAxisSq), Result.BoxExtent.Size());
    return Result;
}

FBoxSphereBounds FBoxSphereBounds::TransformBy(const FTransform& T) const
{
    return TransformBy(T.ToMatrixWithScale());
}
