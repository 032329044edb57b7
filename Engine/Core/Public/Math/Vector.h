/*
 * Holds three doubles by value and does component-wise arithmetic, products, length and tolerance
 * tests on them. Binary operators return a new vector, while the compound assignments, the mutable
 * index and Normalize change the object in place. Lengths, distances and normalising all build on
 * the squared length, so the tolerances used for normalising are compared with squared lengths,
 * whereas the Equals family compares component by component. FTransform relies on the
 * component-wise product to apply its scale.
 */
#pragma once
// Three-component double vector: locations, directions, scales. Z up, X forward, Y right.

#include "Math/MathUtility.h"
#include "Math/Vector2D.h"

#include <string>

// FRotator appears here only as the return type of member declarations, so declaring it is enough;
// code that calls those members needs the full type.
struct FRotator;

struct FVector
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    // The type is still incomplete inside its own body, so these constants can only be declared
    // here; their constexpr values follow the class.
    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector UpVector;
    static const FVector DownVector;
    static const FVector ForwardVector;
    static const FVector BackwardVector;
    static const FVector RightVector;
    static const FVector LeftVector;
    static const FVector XAxisVector;
    static const FVector YAxisVector;
    static const FVector ZAxisVector;

    constexpr FVector() = default;
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
    // Explicit, so a bare number does not silently become a vector; FVector(2.0) gives (2, 2, 2).
    constexpr explicit FVector(double V) : X(V), Y(V), Z(V) {}
    constexpr FVector(const FVector2D& V, double InZ) : X(V.X), Y(V.Y), Z(InZ) {}

    constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    // Works per component and is not a dot product: (1, 2, 3) * (4, 5, 6) is (4, 10, 18).
    constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    // Divisors are not tested, so each component of V must be non-zero for a finite result.
    constexpr FVector operator/(const FVector& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
    constexpr FVector operator*(double S) const { return {X * S, Y * S, Z * S}; }
    constexpr FVector operator/(double S) const { return {X / S, Y / S, Z / S}; }
    constexpr FVector operator+(double S) const { return {X + S, Y + S, Z + S}; }
    constexpr FVector operator-(double S) const { return {X - S, Y - S, Z - S}; }
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }
    constexpr FVector& operator+=(const FVector& V)
    {
        X += V.X;
        Y += V.Y;
        Z += V.Z;
        return *this;
    }
    constexpr FVector& operator-=(const FVector& V)
    {
        X -= V.X;
        Y -= V.Y;
        Z -= V.Z;
        return *this;
    }
    constexpr FVector& operator*=(const FVector& V)
    {
        X *= V.X;
        Y *= V.Y;
        Z *= V.Z;
        return *this;
    }
    // S is a copy, so V *= V.X scales all three components by the old X even though X is
    // overwritten first.
    constexpr FVector& operator*=(double S)
    {
        X *= S;
        Y *= S;
        Z *= S;
        return *this;
    }
    constexpr FVector& operator/=(double S)
    {
        X /= S;
        Y /= S;
        Z /= S;
        return *this;
    }
    // Exact comparison: 0.0 equals -0.0, and a NaN component makes a vector unequal even to
    // itself. Equals suits computed values better.
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return !(*this == V); }
    // Component by index 0..2.
    constexpr double& operator[](int32 I) { return I == 0 ? X : (I == 1 ? Y : Z); }
    // Indices 0 and 1 read X and Y; every other value reads Z.
    constexpr double operator[](int32 I) const { return I == 0 ? X : (I == 1 ? Y : Z); }

    // Dot product.
    constexpr double operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    // Cross product (X ^ Y = Z).
    constexpr FVector operator^(const FVector& V) const
    {
        // For (1, 0, 0) ^ (0, 1, 0) only X * V.Y is non-zero, giving (0, 0, 1); swapping the
        // operands flips the sign.
        return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X};
    }
    // The operators | and ^ bind more loosely than +, == and <, so an expression such as (A | B) <
    // 0.0 needs its parentheses; the named forms do not.
    static constexpr double DotProduct(const FVector& A, const FVector& B) { return A | B; }
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    double Size() const { return std::sqrt(SizeSquared()); }
    constexpr double SizeSquared2D() const { return X * X + Y * Y; }
    double Size2D() const { return std::sqrt(SizeSquared2D()); }
    double Length() const { return Size(); }
    static double Dist(const FVector& A, const FVector& B) { return (A - B).Size(); }
    static double Distance(const FVector& A, const FVector& B) { return Dist(A, B); }
    // Saves the square root, so compare the result with a squared radius: points (3, 4, 0) apart
    // give 25, to be tested against 5 * 5 for a radius of 5.
    static constexpr double DistSquared(const FVector& A, const FVector& B) { return (A - B).SizeSquared(); }
    static double Dist2D(const FVector& A, const FVector& B) { return (A - B).Size2D(); }

    // Unit vector: unchanged when the squared length is exactly 1, zero when it is below Tolerance.
    FVector GetSafeNormal(double Tolerance = UE_SMALL_NUMBER) const
    {
        const double S = SizeSquared();
        // An exactly unit vector is returned bit for bit, with no rounding from another
        // multiplication.
        if (S == 1.0)
            return *this;
        // Tolerance applies to the squared length: 0.0001 would zero vectors shorter than 0.01. A
        // NaN length fails both tests and carries on into the result.
        if (S < Tolerance)
            return ZeroVector;
        // For (3, 4, 0), S is 25 and the factor 0.2, giving (0.6, 0.8, 0).
        return *this * FMath::InvSqrt(S);
    }
    // Horizontal unit vector (Z = 0); zero when the horizontal squared length is below Tolerance.
    FVector GetSafeNormal2D(double Tolerance = UE_SMALL_NUMBER) const
    {
        const double S = SizeSquared2D();
        // Z has no part in S, so a vector such as (1, 0, 5) gets here and must still lose its
        // height, giving (1, 0, 0).
        if (S == 1.0)
            return Z == 0.0 ? *this : FVector(X, Y, 0.0);
        if (S < Tolerance)
            return ZeroVector;
        // For (3, 4, 12), S is 25 and K is 0.2, so the result is (0.6, 0.8, 0).
        const double K = FMath::InvSqrt(S);
        return {X * K, Y * K, 0.0};
    }
    // Unit vector without a zero check: NaN/inf for the zero vector.
    FVector GetUnsafeNormal() const { return *this * FMath::InvSqrt(SizeSquared()); }
    // Normalises in place when the squared length is above Tolerance; otherwise leaves it and returns false.
    bool Normalize(double Tolerance = UE_SMALL_NUMBER)
    {
        const double S = SizeSquared();
        // A squared length equal to Tolerance is left alone here, while GetSafeNormal would scale
        // it. NaN fails the comparison too, so the vector stays unchanged and the caller gets
        // false.
        if (S > Tolerance)
        {
            *this *= FMath::InvSqrt(S);
            return true;
        }
        return false;
    }
    // Every component within Tolerance of zero (inclusive).
    constexpr bool IsNearlyZero(double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.0 && Y == 0.0 && Z == 0.0; }
    // Length within 0.01 of 1.
    bool IsNormalized() const { return FMath::Abs(1.0 - SizeSquared()) < 0.01; }
    // Every component within Tolerance of V's (inclusive).
    constexpr bool Equals(const FVector& V, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance &&
               FMath::Abs(Z - V.Z) <= Tolerance;
    }
    constexpr bool AllComponentsEqual(double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        // Y and Z are each compared with X but not with each other, so they may differ by up to
        // twice Tolerance.
        return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance;
    }
    constexpr FVector GetAbs() const { return {FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)}; }
    constexpr double GetMax() const { return FMath::Max3(X, Y, Z); }
    constexpr double GetMin() const { return FMath::Min3(X, Y, Z); }
    // Compares magnitudes and drops the sign: (-5, 2, 3) gives 5, where GetMax gives 3.
    constexpr double GetAbsMax() const { return FMath::Max3(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
    constexpr double GetAbsMin() const { return FMath::Min3(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
    // Each component's sign as +1 or -1 (0 counts as +1).
    constexpr FVector GetSignVector() const
    {
        return {X >= 0.0 ? 1.0 : -1.0, Y >= 0.0 ? 1.0 : -1.0, Z >= 0.0 ? 1.0 : -1.0};
    }
    // Infinities count as well as NaN, because the test is for finite components.
    bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z); }
    // Component of this along Normal, which must be unit length.
    constexpr FVector ProjectOnToNormal(const FVector& Normal) const { return Normal * (*this | Normal); }
    // Same direction with the length clamped to MaxSize.
    FVector GetClampedToMaxSize(double MaxSize) const
    {
        // Also catches a negative MaxSize, whose square would be positive below and whose factor
        // would reverse the direction.
        if (MaxSize < UE_KINDA_SMALL_NUMBER)
            return ZeroVector;
        const double S = SizeSquared();
        // Comparing squares leaves the root to vectors that need shortening: (6, 8, 0) with
        // MaxSize 5 has 100 > 25, so it is scaled by 5 / 10 to (3, 4, 0).
        if (S > MaxSize * MaxSize)
            return *this * (MaxSize / std::sqrt(S));
        return *this;
    }
    constexpr FVector2D ToVector2D() const { return {X, Y}; }

    // Rotation whose forward is this direction (roll 0; pitch from the height, yaw from atan2(Y, X)).
    FRotator Rotation() const;
    FRotator ToOrientationRotator() const;
    // "X=1.000 Y=2.000 Z=3.000".
    std::string ToString() const;
};

// Being inline, these can be defined in a header included by many sources; being constexpr, they
// are ready before any dynamic static initialiser runs.
inline constexpr FVector FVector::ZeroVector(0.0, 0.0, 0.0);
inline constexpr FVector FVector::OneVector(1.0, 1.0, 1.0);
inline constexpr FVector FVector::UpVector(0.0, 0.0, 1.0);
inline constexpr FVector FVector::DownVector(0.0, 0.0, -1.0);
inline constexpr FVector FVector::ForwardVector(1.0, 0.0, 0.0);
inline constexpr FVector FVector::BackwardVector(-1.0, 0.0, 0.0);
inline constexpr FVector FVector::RightVector(0.0, 1.0, 0.0);
inline constexpr FVector FVector::LeftVector(0.0, -1.0, 0.0);
inline constexpr FVector FVector::XAxisVector(1.0, 0.0, 0.0);
inline constexpr FVector FVector::YAxisVector(0.0, 1.0, 0.0);
inline constexpr FVector FVector::ZAxisVector(0.0, 0.0, 1.0);

// A member operator cannot have a double on its left, so this free function makes 2.0 * V work
// like V * 2.0.
constexpr FVector operator*(double S, const FVector& V)
{
    return V * S;
}
