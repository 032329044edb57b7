#pragma once
// Rotation as Pitch (about Y, nose up), Yaw (about Z, X toward Y) and Roll (about X), in degrees.

#include "Math/Vector.h"

#include <string>

struct FQuat;

struct FRotator
{
    double Pitch = 0.0;
    double Yaw = 0.0;
    double Roll = 0.0;

    static const FRotator ZeroRotator;

    constexpr FRotator() = default;
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll)
    {
    }
    constexpr explicit FRotator(double V) : Pitch(V), Yaw(V), Roll(V) {}
    explicit FRotator(const FQuat& Q);

    constexpr FRotator operator+(const FRotator& R) const
    {
        return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll};
    }
    constexpr FRotator operator-(const FRotator& R) const
    {
        return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll};
    }
    constexpr FRotator operator*(double S) const { return {Pitch * S, Yaw * S, Roll * S}; }
    constexpr FRotator operator-() const { return {-Pitch, -Yaw, -Roll}; }
    constexpr FRotator& operator+=(const FRotator& R)
    {
        Pitch += R.Pitch;
        Yaw += R.Yaw;
        Roll += R.Roll;
        return *this;
    }
    constexpr FRotator& operator-=(const FRotator& R)
    {
        Pitch -= R.Pitch;
        Yaw -= R.Yaw;
        Roll -= R.Roll;
        return *this;
    }
    constexpr bool operator==(const FRotator& R) const
    {
        return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll;
    }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

    // Angle in [0, 360).
    static double ClampAxis(double Angle)
    {
        Angle = std::fmod(Angle, 360.0);
        if (Angle < 0.0)
            Angle += 360.0;
        return Angle;
    }
    // Angle in (-180, 180].
    static double NormalizeAxis(double Angle)
    {
        Angle = ClampAxis(Angle);
        if (Angle > 180.0)
            Angle -= 360.0;
        return Angle;
    }
    // Every angle into (-180, 180].
    void Normalize()
    {
        Pitch = NormalizeAxis(Pitch);
        Yaw = NormalizeAxis(Yaw);
        Roll = NormalizeAxis(Roll);
    }
    FRotator GetNormalized() const
    {
        FRotator R = *this;
        R.Normalize();
        return R;
    }
    // Every angle into [0, 360).
    FRotator Clamp() const { return {ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)}; }
    // Same rotation angles modulo 360 within Tolerance degrees (not the same orientation reached otherwise).
    bool Equals(const FRotator& R, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
               FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
               FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
    }
    bool IsNearlyZero(double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return Equals(ZeroRotator, Tolerance);
    }
    bool IsZero() const { return ClampAxis(Pitch) == 0.0 && ClampAxis(Yaw) == 0.0 && ClampAxis(Roll) == 0.0; }
    bool ContainsNaN() const { return !std::isfinite(Pitch) || !std::isfinite(Yaw) || !std::isfinite(Roll); }

    // Forward direction (the rotated X axis); roll does not affect it.
    FVector Vector() const
    {
        const double P = FMath::DegreesToRadians(Pitch);
        const double Y = FMath::DegreesToRadians(Yaw);
        const double CP = std::cos(P);
        return {CP * std::cos(Y), CP * std::sin(Y), std::sin(P)};
    }
    FQuat Quaternion() const;
    // V expressed in world space when given in this rotation's frame.
    FVector RotateVector(const FVector& V) const;
    // V expressed in this rotation's frame when given in world space.
    FVector UnrotateVector(const FVector& V) const;
    // Rotation that undoes this one.
    FRotator GetInverse() const;
    // "P=10.000000 Y=20.000000 R=30.000000".
    std::string ToString() const;
};

inline constexpr FRotator FRotator::ZeroRotator(0.0, 0.0, 0.0);
