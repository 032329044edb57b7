#pragma once
// Bounds as a box extent and a sphere radius around one origin.

#include "Math/Box.h"
#include "Math/Vector.h"

struct FMatrix;
struct FTransform;

struct FBoxSphereBounds
{
    FVector Origin = FVector::ZeroVector;
    FVector BoxExtent = FVector::ZeroVector;
    double SphereRadius = 0.0;

    constexpr FBoxSphereBounds() = default;
    constexpr FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, double InSphereRadius)
        : Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
    {
    }
    // Box centre and extent; radius is the extent's length (0 for an invalid box).
    explicit FBoxSphereBounds(const FBox& Box)
    {
        if (Box.IsValid)
        {
            Box.GetCenterAndExtents(Origin, BoxExtent);
            SphereRadius = BoxExtent.Size();
        }
    }

    constexpr FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
    constexpr FVector GetBoxExtrema(bool bMax) const
    {
        return bMax ? Origin + BoxExtent : Origin - BoxExtent;
    }
    // Union of both boxes; sphere around the new origin holding both spheres.
    FBoxSphereBounds operator+(const FBoxSphereBounds& Other) const;
    // Origin through M, extent through |axes|; radius scaled by the largest axis, at most the extent's
    // length.
    FBoxSphereBounds TransformBy(const FMatrix& M) const;
    FBoxSphereBounds TransformBy(const FTransform& T) const;
    FBoxSphereBounds ExpandBy(double W) const { return {Origin, BoxExtent + W, SphereRadius + W}; }
};
