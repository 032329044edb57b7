/*
 * Extends three components with a W that takes part in arithmetic, indexing and comparison like
 * the others, and converts from and to FVector.
 */
#pragma once
// Four-component double vector: homogeneous positions and projected coordinates.

#include "Math/Vector.h"

struct FVector4
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    // Defaults to 0, so a default-constructed value is all zeros; a homogeneous position needs W
    // set to 1 explicitly.
    double W = 0.0;

    constexpr FVector4() = default;
    constexpr FVector4(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    constexpr FVector4(const FVector& V, double InW) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}

    constexpr double& operator[](int32 I) { return I == 0 ? X : (I == 1 ? Y : (I == 2 ? Z : W)); }
    // Indices 0 to 2 read X, Y and Z; every other value reads W.
    constexpr double operator[](int32 I) const { return I == 0 ? X : (I == 1 ? Y : (I == 2 ? Z : W)); }
    constexpr FVector4 operator+(const FVector4& V) const { return {X + V.X, Y + V.Y, Z + V.Z, W + V.W}; }
    constexpr FVector4 operator-(const FVector4& V) const { return {X - V.X, Y - V.Y, Z - V.Z, W - V.W}; }
    constexpr FVector4 operator*(double S) const { return {X * S, Y * S, Z * S, W * S}; }
    constexpr bool operator==(const FVector4& V) const
    {
        return X == V.X && Y == V.Y && Z == V.Z && W == V.W;
    }
    // Drops W without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), so any perspective divide is
    // up to the caller.
    constexpr FVector ToVector() const { return {X, Y, Z}; }
    constexpr bool Equals(const FVector4& V, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance &&
               FMath::Abs(Z - V.Z) <= Tolerance && FMath::Abs(W - V.W) <= Tolerance;
    }
};
