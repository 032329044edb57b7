#pragma once
// Axis-aligned box. A default box is invalid (empty) and becomes valid when a point is added.

#include "Math/Vector.h"

#include <initializer_list>
#include <string>

struct FMatrix;
struct FTransform;

struct FBox
{
    FVector Min = FVector::ZeroVector;
    FVector Max = FVector::ZeroVector;
    bool IsValid = false;

    constexpr FBox() = default;
    constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(true) {}
    // Smallest box holding the points; invalid for no points.
    FBox(const FVector* Points, int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
            *this += Points[I];
    }
    FBox(std::initializer_list<FVector> Points)
    {
        for (const FVector& P : Points)
            *this += P;
    }
    static constexpr FBox BuildAABB(const FVector& Origin, const FVector& Extent)
    {
        return FBox(Origin - Extent, Origin + Extent);
    }

    // Grows to hold P.
    constexpr FBox& operator+=(const FVector& P)
    {
        if (IsValid)
        {
            Min = {FMath::Min(Min.X, P.X), FMath::Min(Min.Y, P.Y), FMath::Min(Min.Z, P.Z)};
            Max = {FMath::Max(Max.X, P.X), FMath::Max(Max.Y, P.Y), FMath::Max(Max.Z, P.Z)};
        }
        else
        {
            Min = Max = P;
            IsValid = true;
        }
        return *this;
    }
    // Grows to hold B; an invalid B changes nothing.
    constexpr FBox& operator+=(const FBox& B)
    {
        if (B.IsValid)
        {
            *this += B.Min;
            *this += B.Max;
        }
        return *this;
    }
    constexpr FBox operator+(const FVector& P) const { return FBox(*this) += P; }
    constexpr FBox operator+(const FBox& B) const { return FBox(*this) += B; }
    constexpr bool operator==(const FBox& B) const
    {
        return Min == B.Min && Max == B.Max && IsValid == B.IsValid;
    }

    constexpr FVector GetCenter() const { return (Min + Max) * 0.5; }
    // Half size.
    constexpr FVector GetExtent() const { return (Max - Min) * 0.5; }
    constexpr FVector GetSize() const { return Max - Min; }
    constexpr double GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }
    constexpr void GetCenterAndExtents(FVector& Center, FVector& Extent) const
    {
        Extent = GetExtent();
        Center = Min + Extent;
    }
    // Strictly inside: a point on a face is outside.
    constexpr bool IsInside(const FVector& P) const
    {
        return P.X > Min.X && P.X < Max.X && P.Y > Min.Y && P.Y < Max.Y && P.Z > Min.Z && P.Z < Max.Z;
    }
    // Inside or on a face.
    constexpr bool IsInsideOrOn(const FVector& P) const
    {
        return P.X >= Min.X && P.X <= Max.X && P.Y >= Min.Y && P.Y <= Max.Y && P.Z >= Min.Z && P.Z <= Max.Z;
    }
    // B lies strictly inside this box.
    constexpr bool IsInside(const FBox& B) const { return IsInside(B.Min) && IsInside(B.Max); }
    // Boxes overlap or touch.
    constexpr bool Intersect(const FBox& B) const
    {
        return !(Min.X > B.Max.X || B.Min.X > Max.X || Min.Y > B.Max.Y || B.Min.Y > Max.Y ||
                 Min.Z > B.Max.Z || B.Min.Z > Max.Z);
    }
    // Common part of the boxes; an invalid box when they do not intersect.
    constexpr FBox Overlap(const FBox& B) const
    {
        if (!Intersect(B))
            return FBox();
        return FBox(
            FVector(FMath::Max(Min.X, B.Min.X), FMath::Max(Min.Y, B.Min.Y), FMath::Max(Min.Z, B.Min.Z)),
            FVector(FMath::Min(Max.X, B.Max.X), FMath::Min(Max.Y, B.Max.Y), FMath::Min(Max.Z, B.Max.Z)));
    }
    constexpr FBox ExpandBy(double W) const { return FBox(Min - W, Max + W); }
    constexpr FBox ExpandBy(const FVector& V) const { return FBox(Min - V, Max + V); }
    constexpr FBox ShiftBy(const FVector& Offset) const { return FBox(Min + Offset, Max + Offset); }
    // Squared distance from P to the box; 0 inside.
    constexpr double ComputeSquaredDistanceToPoint(const FVector& P) const
    {
        double D = 0.0;
        for (int32 I = 0; I < 3; ++I)
        {
            if (P[I] < Min[I])
                D += FMath::Square(P[I] - Min[I]);
            else if (P[I] > Max[I])
                D += FMath::Square(P[I] - Max[I]);
        }
        return D;
    }
    // Axis-aligned box around the transformed box (centre transformed, extent through |axes|).
    FBox TransformBy(const FMatrix& M) const;
    FBox TransformBy(const FTransform& T) const;
    std::string ToString() const;
};
