#pragma once
// Plane X*x + Y*y + Z*z = W, also used as a matrix row.

#include "Math/Vector.h"

struct FPlane
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 0.0;

    constexpr FPlane() = default;
    constexpr FPlane(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    constexpr FPlane(const FVector& V, double InW) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}
    // Plane through Base with normal Normal (not normalised here).
    constexpr FPlane(const FVector& Base, const FVector& Normal)
        : X(Normal.X), Y(Normal.Y), Z(Normal.Z), W(Base | Normal)
    {
    }

    constexpr FVector GetNormal() const { return {X, Y, Z}; }
    constexpr FVector GetOrigin() const { return GetNormal() * W; }
    // Signed distance of P from the plane (for a unit normal); positive on the normal's side.
    constexpr double PlaneDot(const FVector& P) const { return X * P.X + Y * P.Y + Z * P.Z - W; }
    constexpr bool operator==(const FPlane& P) const { return X == P.X && Y == P.Y && Z == P.Z && W == P.W; }
    constexpr bool Equals(const FPlane& P, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - P.X) <= Tolerance && FMath::Abs(Y - P.Y) <= Tolerance &&
               FMath::Abs(Z - P.Z) <= Tolerance && FMath::Abs(W - P.W) <= Tolerance;
    }
};
