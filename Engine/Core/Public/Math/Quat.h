#pragma once
// Unit quaternion rotation (X, Y, Z, W). A * B applies B first, then A.

#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <string>

struct FMatrix;

struct FQuat
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 1.0;

    static const FQuat Identity;

    constexpr FQuat() = default;
    constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // From pitch/yaw/roll in degrees.
    explicit FQuat(const FRotator& R)
    {
        constexpr double HalfDegToRad = UE_DOUBLE_PI / 360.0;
        const double SP = std::sin(R.Pitch * HalfDegToRad), CP = std::cos(R.Pitch * HalfDegToRad);
        const double SY = std::sin(R.Yaw * HalfDegToRad), CY = std::cos(R.Yaw * HalfDegToRad);
        const double SR = std::sin(R.Roll * HalfDegToRad), CR = std::cos(R.Roll * HalfDegToRad);
        X = CR * SP * SY - SR * CP * CY;
        Y = -CR * SP * CY - SR * CP * SY;
        Z = CR * CP * SY - SR * SP * CY;
        W = CR * CP * CY + SR * SP * SY;
    }
    // Rotation by AngleRad radians about Axis, which must be unit length.
    FQuat(const FVector& Axis, double AngleRad)
    {
        const double S = std::sin(0.5 * AngleRad);
        X = Axis.X * S;
        Y = Axis.Y * S;
        Z = Axis.Z * S;
        W = std::cos(0.5 * AngleRad);
    }
    // From the rotation part of M (rows are the axes, expected unit length): trace method.
    // Identity when any axis row has all components within 1e-4 of zero.
    explicit FQuat(const FMatrix& M);

    static FQuat MakeFromEuler(const FVector& Euler) { return FQuat(FRotator(Euler.Y, Euler.Z, Euler.X)); }

    // Hamilton product: the result applies Q first, then this.
    constexpr FQuat operator*(const FQuat& Q) const
    {
        return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
                W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
    }
    constexpr FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
    constexpr FQuat operator*(double S) const { return {X * S, Y * S, Z * S, W * S}; }
    constexpr FQuat operator+(const FQuat& Q) const { return {X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W}; }
    constexpr FQuat operator-(const FQuat& Q) const { return {X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W}; }
    constexpr FQuat operator-() const { return {-X, -Y, -Z, -W}; }
    // Rotates V (same as RotateVector).
    constexpr FVector operator*(const FVector& V) const { return RotateVector(V); }
    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }
    constexpr double operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

    // Same rotation within Tolerance per component, accepting either sign of the quaternion.
    constexpr bool Equals(const FQuat& Q, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return (FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance &&
                FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance) ||
               (FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance &&
                FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance);
    }
    bool IsIdentity(double Tolerance = UE_SMALL_NUMBER) const { return Equals(Identity, Tolerance); }
    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    double Size() const { return std::sqrt(SizeSquared()); }
    bool IsNormalized() const { return FMath::Abs(1.0 - SizeSquared()) < 0.01; }
    // Normalises in place; becomes Identity when the squared size is below Tolerance.
    void Normalize(double Tolerance = UE_SMALL_NUMBER)
    {
        const double S = SizeSquared();
        if (S >= Tolerance)
        {
            const double K = FMath::InvSqrt(S);
            X *= K;
            Y *= K;
            Z *= K;
            W *= K;
        }
        else
        {
            *this = Identity;
        }
    }
    FQuat GetNormalized(double Tolerance = UE_SMALL_NUMBER) const
    {
        FQuat Q = *this;
        Q.Normalize(Tolerance);
        return Q;
    }
    // Conjugate; the inverse rotation for a unit quaternion.
    constexpr FQuat Inverse() const { return {-X, -Y, -Z, W}; }

    // V rotated by this quaternion (expected unit length).
    constexpr FVector RotateVector(const FVector& V) const
    {
        const FVector Q(X, Y, Z);
        const FVector T = (Q ^ V) * 2.0;
        return V + T * W + (Q ^ T);
    }
    // V rotated by the inverse of this quaternion.
    constexpr FVector UnrotateVector(const FVector& V) const
    {
        const FVector Q(-X, -Y, -Z);
        const FVector T = (Q ^ V) * 2.0;
        return V + T * W + (Q ^ T);
    }
    constexpr FVector GetAxisX() const { return RotateVector(FVector(1.0, 0.0, 0.0)); }
    constexpr FVector GetAxisY() const { return RotateVector(FVector(0.0, 1.0, 0.0)); }
    constexpr FVector GetAxisZ() const { return RotateVector(FVector(0.0, 0.0, 1.0)); }
    constexpr FVector GetForwardVector() const { return GetAxisX(); }
    constexpr FVector GetRightVector() const { return GetAxisY(); }
    constexpr FVector GetUpVector() const { return GetAxisZ(); }
    constexpr FVector Vector() const { return GetAxisX(); }

    // Rotation axis and angle in radians; axis X for (near) identity.
    void ToAxisAndAngle(FVector& Axis, double& AngleRad) const;
    // Angle in radians, in [0, 2*PI].
    double GetAngle() const { return 2.0 * FMath::Acos(W); }
    // Angle in radians between the two rotations, in [0, PI].
    double AngularDistance(const FQuat& Q) const
    {
        const double InnerProd = *this | Q;
        return FMath::Acos(2.0 * InnerProd * InnerProd - 1.0);
    }
    // Pitch/yaw/roll in degrees, each in (-180, 180]; at pitch +-90 yaw comes from atan2 and roll takes the
    // rest.
    FRotator Rotator() const;
    FVector Euler() const;
    bool ContainsNaN() const
    {
        return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z) || !std::isfinite(W);
    }
    // Shortest rotation from unit direction A to unit direction B.
    static FQuat FindBetweenNormals(const FVector& A, const FVector& B);
    // Normalised spherical interpolation along the shortest arc.
    static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha);
    // "X=0.000000 Y=0.000000 Z=0.000000 W=1.000000".
    std::string ToString() const;
};

inline constexpr FQuat FQuat::Identity(0.0, 0.0, 0.0, 1.0);
