/*
 * Holds two doubles by value and offers the same style of arithmetic, products, length and
 * tolerance tests as FVector, which builds on it for conversions to and from X and Y. Normalising
 * compares its tolerance with the squared length, while the nearly-zero and equality tests check
 * each component.
 */
#pragma once
// Two-component double vector (screen positions, UVs, sizes).

#include "Math/MathUtility.h"

#include <string>

struct FVector2D
{
    double X = 0.0;
    double Y = 0.0;

    static const FVector2D ZeroVector;
    // Both components are 1, so its length is about 1.414; it is the neutral value for
    // component-wise scaling.
    static const FVector2D UnitVector;

    constexpr FVector2D() = default;
    constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}
    // Explicit, so a number passed by mistake does not become a vector with equal components.
    constexpr explicit FVector2D(double V) : X(V), Y(V) {}

    constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
    constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
    constexpr FVector2D operator*(const FVector2D& V) const { return {X * V.X, Y * V.Y}; }
    // Neither divisor is tested; both must be non-zero for a finite result.
    constexpr FVector2D operator/(const FVector2D& V) const { return {X / V.X, Y / V.Y}; }
    constexpr FVector2D operator*(double S) const { return {X * S, Y * S}; }
    constexpr FVector2D operator/(double S) const { return {X / S, Y / S}; }
    constexpr FVector2D operator-() const { return {-X, -Y}; }
    constexpr FVector2D& operator+=(const FVector2D& V)
    {
        X += V.X;
        Y += V.Y;
        return *this;
    }
    constexpr FVector2D& operator-=(const FVector2D& V)
    {
        X -= V.X;
        Y -= V.Y;
        return *this;
    }
    constexpr FVector2D& operator*=(double S)
    {
        X *= S;
        Y *= S;
        return *this;
    }
    // Exact comparison, so values that went through rounding are better compared with Equals.
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr bool operator!=(const FVector2D& V) const { return !(*this == V); }
    // Dot product.
    constexpr double operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
    // Z of the 3D cross product.
    constexpr double operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }
    static constexpr double DotProduct(const FVector2D& A, const FVector2D& B) { return A | B; }

    constexpr double SizeSquared() const { return X * X + Y * Y; }
    double Size() const { return std::sqrt(SizeSquared()); }
    static double Distance(const FVector2D& A, const FVector2D& B) { return (A - B).Size(); }
    // Unit vector; zero when the squared length is below Tolerance.
    FVector2D GetSafeNormal(double Tolerance = UE_SMALL_NUMBER) const
    {
        const double S = SizeSquared();
        // Skips the scaling when the length is already exact, which keeps the components
        // unchanged.
        if (S == 1.0)
            return *this;
        // Guards the inverse root below against a zero length; callers can get a zero vector back
        // and must allow for it.
        if (S < Tolerance)
            return ZeroVector;
        // For (3, 4), S is 25 and the factor 0.2, giving (0.6, 0.8).
        return *this * FMath::InvSqrt(S);
    }
    constexpr bool IsNearlyZero(double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance;
    }
    constexpr bool Equals(const FVector2D& V, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        // The limit is per component and inclusive, so the distance between the two may exceed
        // Tolerance, up to about 1.414 times it.
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
    }
    // "X=1.000 Y=2.000".
    std::string ToString() const;
};

inline constexpr FVector2D FVector2D::ZeroVector(0.0, 0.0);
inline constexpr FVector2D FVector2D::UnitVector(1.0, 1.0);

// Allows the scalar on the left; it forwards to the member operator so both orders give the same
// result.
constexpr FVector2D operator*(double S, const FVector2D& V)
{
    return V * S;
}
