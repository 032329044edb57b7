/*
 * Converts quaternions to and from matrices and angles, and builds rotations between two
 * directions or between two other rotations. Conversions assume unit quaternions and unscaled
 * rotation matrices, so the functions that construct a rotation by blending normalise before
 * returning. Where a formula would divide by a vanishing sine or lose an angle, a separate branch
 * takes over.
 */
#include "Math/Quat.h"

#include "Math/Matrix.h"

#include <cstdio>

FQuat::FQuat(const FMatrix& Mat)
{
    // A zero axis carries no orientation: treat the matrix as no rotation.
    if (Mat.GetScaledAxis(EAxis::X).IsNearlyZero() || Mat.GetScaledAxis(EAxis::Y).IsNearlyZero() ||
        Mat.GetScaledAxis(EAxis::Z).IsNearlyZero())
    {
        *this = Identity;
        return;
    }
    const auto& M = Mat.M;
    const double Trace = M[0][0] + M[1][1] + M[2][2];
    if (Trace > 0.0)
    {
        // For a pure rotation the trace is 4W² - 1, so W is half the root of Trace + 1: identity
        // has trace 3 and gives W = 1. The positive trace keeps the root well away from zero.
        const double InvS = FMath::InvSqrt(Trace + 1.0);
        W = 0.5 / InvS;
        const double S = 0.5 * InvS;
        X = (M[1][2] - M[2][1]) * S;
        Y = (M[2][0] - M[0][2]) * S;
        Z = (M[0][1] - M[1][0]) * S;
        return;
    }
    // Largest diagonal element picks the component computed from the square root (stable branch).
    int32 I = 0;
    if (M[1][1] > M[0][0])
        I = 1;
    if (M[2][2] > M[I][I])
        I = 2;
    // Steps cyclically through X, Y and Z, so one set of formulas serves whichever component is
    // largest.
    constexpr int32 Next[3] = {1, 2, 0};
    const int32 J = Next[I];
    const int32 K = Next[J];
    double S = M[I][I] - M[J][J] - M[K][K] + 1.0;
    const double InvS = FMath::InvSqrt(S);
    double Q[4];
    Q[I] = 0.5 / InvS;
    S = 0.5 * InvS;
    Q[3] = (M[J][K] - M[K][J]) * S;
    Q[J] = (M[I][J] + M[J][I]) * S;
    Q[K] = (M[I][K] + M[K][I]) * S;
    X = Q[0];
    Y = Q[1];
    Z = Q[2];
    W = Q[3];
}

FRotator FQuat::Rotator() const
{
    // This is half the sine of the pitch, which is why the limits lie at +-0.5.
    const double SingularityTest = Z * X - W * Y;
    const double YawY = 2.0 * (W * Z + X * Y);
    const double YawX = 1.0 - 2.0 * (FMath::Square(Y) + FMath::Square(Z));
    // Within this of +-0.5 the pitch is taken as exactly +-90 degrees.
    constexpr double SingularityThreshold = 0.4999995;
    FRotator R;
    R.Yaw = FMath::RadiansToDegrees(std::atan2(YawY, YawX));
    if (SingularityTest < -SingularityThreshold)
    {
        R.Pitch = -90.0;
        // At vertical pitch, yaw and roll turn about the same line and only their combination is
        // defined. Roll is therefore derived from the yaw already chosen.
        R.Roll = FRotator::NormalizeAxis(-R.Yaw - FMath::RadiansToDegrees(2.0 * std::atan2(X, W)));
    }
    else if (SingularityTest > SingularityThreshold)
    {
        R.Pitch = 90.0;
        R.Roll = FRotator::NormalizeAxis(R.Yaw - FMath::RadiansToDegrees(2.0 * std::atan2(X, W)));
    }
    else
    {
        R.Pitch = FMath::RadiansToDegrees(FMath::Asin(2.0 * SingularityTest));
        R.Roll = FMath::RadiansToDegrees(
            std::atan2(-2.0 * (W * X + Y * Z), 1.0 - 2.0 * (FMath::Square(X) + FMath::Square(Y))));
    }
    // atan2 yields [-180, 180]; fold -180 to 180 so every angle is in (-180, 180].
    R.Yaw = FRotator::NormalizeAxis(R.Yaw);
    R.Roll = FRotator::NormalizeAxis(R.Roll);
    return R;
}

FVector FQuat::Euler() const
{
    const FRotator R = Rotator();
    return {R.Roll, R.Pitch, R.Yaw};
}

void FQuat::ToAxisAndAngle(FVector& Axis, double& AngleRad) const
{
    AngleRad = GetAngle();
    // The sine of the half angle, clamped at 0 because rounding can push W slightly past 1. Near
    // zero rotation the axis is undefined, so +X is returned.
    const double S = std::sqrt(FMath::Max(1.0 - W * W, 0.0));
    Axis = S >= 0.0001 ? FVector(X / S, Y / S, Z / S) : FVector(1.0, 0.0, 0.0);
}

FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B)
{
    const double NormAB = 1.0;
    // A and B must be unit length. The cross product and 1 + cosine are in the ratio of the half
    // angle's sine to its cosine, so normalising yields the rotation: X to Y gives (0, 0, 1, 1),
    // then (0, 0, 0.7071, 0.7071), a 90-degree turn.
    double Wv = NormAB + (A | B);
    FQuat Result;
    if (Wv >= 1e-6 * NormAB)
    {
        const FVector C = A ^ B;
        Result = FQuat(C.X, C.Y, C.Z, Wv);
    }
    else
    {
        // Opposite directions: half turn about any axis perpendicular to A.
        Wv = 0.0;
        // Choosing by the larger of X and Y keeps the axis from being zero when A lies along X or
        // Y.
        Result = FMath::Abs(A.X) > FMath::Abs(A.Y) ? FQuat(-A.Z, 0.0, A.X, Wv) : FQuat(0.0, -A.Z, A.Y, Wv);
    }
    Result.Normalize();
    return Result;
}

FQuat FQuat::Slerp(const FQuat& A, const FQuat& B, double Alpha)
{
    const double RawCos = A | B;
    // Q and -Q are the same rotation, so a negative cosine is flipped here and ScaleB below, which
    // makes the blend take the shorter way round.
    const double Cos = RawCos >= 0.0 ? RawCos : -RawCos;
    double ScaleA, ScaleB;
    // Almost equal rotations have a sine near zero, so they are blended linearly and the final
    // normalise restores unit length.
    if (Cos < 0.9999)
    {
        const double Omega = std::acos(Cos);
        const double InvSin = 1.0 / std::sin(Omega);
        ScaleA = std::sin((1.0 - Alpha) * Omega) * InvSin;
        ScaleB = std::sin(Alpha * Omega) * InvSin;
    }
    else
    {
        ScaleA = 1.0 - Alpha;
        ScaleB = Alpha;
    }
    if (RawCos < 0.0)
        ScaleB = -ScaleB;
    FQuat R(ScaleA * A.X + ScaleB * B.X, ScaleA * A.Y + ScaleB * B.Y, ScaleA * A.Z + ScaleB * B.Z,
            ScaleA * A.W + ScaleB * B.W);
    R.Normalize();
    return R;
}

std::string FQuat::ToString() const
{
    char Buffer[160];
    std::snprintf(Buffer, sizeof(Buffer), "X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W);
    return Buffer;
}
