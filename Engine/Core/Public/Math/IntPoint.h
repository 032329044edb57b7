/*
 * Component-wise int32 arithmetic and exact comparison, usable in constant expressions. Binary
 * operators return a new point, while += and -= change this one and return it for chaining.
 */
#pragma once
// Integer 2D point (texture sizes, viewport sizes).

#include "CoreTypes.h"

struct FIntPoint
{
    int32 X = 0;
    int32 Y = 0;

    static const FIntPoint ZeroValue;
    static const FIntPoint NoneValue;

    constexpr FIntPoint() = default;
    constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
    // Explicit, so a bare integer does not silently become a point: P + 1 does not compile.
    constexpr explicit FIntPoint(int32 V) : X(V), Y(V) {}

    constexpr FIntPoint operator+(const FIntPoint& P) const { return {X + P.X, Y + P.Y}; }
    constexpr FIntPoint operator-(const FIntPoint& P) const { return {X - P.X, Y - P.Y}; }
    constexpr FIntPoint operator*(int32 S) const { return {X * S, Y * S}; }
    // Integer division per component; the divisor must not be 0.
    constexpr FIntPoint operator/(int32 S) const { return {X / S, Y / S}; }
    constexpr FIntPoint& operator+=(const FIntPoint& P)
    {
        X += P.X;
        Y += P.Y;
        return *this;
    }
    constexpr FIntPoint& operator-=(const FIntPoint& P)
    {
        X -= P.X;
        Y -= P.Y;
        return *this;
    }
    constexpr bool operator==(const FIntPoint& P) const { return X == P.X && Y == P.Y; }
    constexpr bool operator!=(const FIntPoint& P) const { return !(*this == P); }
    // Compares signed values, not magnitudes: (-5, 3) gives 3.
    constexpr int32 GetMax() const { return X > Y ? X : Y; }
    constexpr int32 GetMin() const { return X < Y ? X : Y; }
    // Widened before multiplying: X = 50000 squares to 2500000000, which int32 cannot hold.
    constexpr int64 SizeSquared() const { return int64(X) * X + int64(Y) * Y; }
};

// Defined outside the struct because the type is still incomplete inside its own body.
inline constexpr FIntPoint FIntPoint::ZeroValue(0, 0);
inline constexpr FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);
