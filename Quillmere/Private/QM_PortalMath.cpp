#include "QM_PortalMath.h"

namespace QM::PortalMath
{
namespace
{
FTransform FlipAxis(const FTransform& Transform, EAxis::Type Axis)
{
    FMatrix M = Transform.ToMatrixWithScale();
    const int32 Row = Axis == EAxis::X ? 0 : 1;
    for (int32 Column = 0; Column < 3; ++Column)
        M.M[Row][Column] = -M.M[Row][Column];
    return FTransform(M);
}

FVector RightOf(const FTransform& Transform)
{
    return Transform.GetRotation().GetAxisY();
}

// A scale whose components all decompose as themselves: positive and far above the decomposition's
// zero-length limit. For it the two flips and decompositions of HalfTurnedSource reduce to a half turn
// of the rotation, which is then applied directly.
bool IsPlainScale(const FVector& Scale)
{
    constexpr double Plain = 1e-3;
    return Scale.X >= Plain && Scale.Y >= Plain && Scale.Z >= Plain;
}

// The rotation by 180 degrees about the frame's own Z axis.
constexpr FQuat HalfTurn(0.0, 0.0, 1.0, 0.0);

// Reciprocal of a scale component, or 0 where the component is too small to divide by.
double SafeReciprocal(double Scale)
{
    return FMath::Abs(Scale) <= UE_SMALL_NUMBER ? 0.0 : 1.0 / Scale;
}
} // namespace

FQuat UprightFrame(const FVector& Right)
{
    FVector R = Right.GetSafeNormal(UE_SMALL_NUMBER);
    // Z is world up, so Z.R is R.Z and Z x R is (-R.Y, R.X, 0).
    if (FMath::Abs(FMath::Abs(R.Z) - 1.0) <= UE_DOUBLE_SMALL_NUMBER)
        R = FVector(1.0, 0.0, 0.0);
    const FVector Y = FVector(-R.Y, R.X, 0.0).GetSafeNormal(UE_SMALL_NUMBER);
    if (Y.IsZero())
        return FQuat::Identity;
    // X = Y x Z = (Y.Y, -Y.X, 0): the frame is a turn about Z whose axis rows are X, Y and Z. Its
    // quaternion is taken as the engine's rotation-matrix conversion takes it, without the matrix.
    const double C = Y.Y;   // cosine of the turn
    const double Sn = -Y.X; // sine of the turn
    const double Trace = (C + C) + 1.0;
    if (Trace > 0.0)
    {
        const double InvS = FMath::InvSqrt(Trace + 1.0);
        return FQuat(0.0, 0.0, (Sn + Sn) * (0.5 * InvS), 0.5 / InvS);
    }
    const double InvS = FMath::InvSqrt(((1.0 - C) - C) + 1.0);
    return FQuat(0.0, 0.0, 0.5 / InvS, (Sn + Sn) * (0.5 * InvS));
}

FTransform HalfTurnedSource(const FTransform& Source)
{
    const FQuat Frame = UprightFrame(RightOf(Source));
    if (IsPlainScale(Source.GetScale3D()))
        return FTransform(Frame * HalfTurn, Source.GetLocation(), Source.GetScale3D());
    const FTransform Upright(Frame, Source.GetLocation(), Source.GetScale3D());
    return FlipAxis(FlipAxis(Upright, EAxis::X), EAxis::Y);
}

FVector CarryLocation(const FTransform& Source, const FTransform& Target, const FVector& Location)
{
    const FTransform Turned = HalfTurnedSource(Source);
    const FVector Local = Turned.GetRotation().UnrotateVector(Location - Turned.GetLocation());
    const FVector Scale = Turned.GetScale3D();
    const FVector Unscaled(Local.X * SafeReciprocal(Scale.X), Local.Y * SafeReciprocal(Scale.Y),
                           Local.Z * SafeReciprocal(Scale.Z));
    return Target.GetLocation() + UprightFrame(RightOf(Target)).RotateVector(Unscaled);
}

FQuat CarryTurn(const FTransform& Source, const FTransform& Target)
{
    return UprightFrame(RightOf(Target)) * HalfTurnedSource(Source).GetRotation().Inverse();
}

FRotator CarryRotation(const FTransform& Source, const FTransform& Target, const FQuat& Rotation)
{
    return (CarryTurn(Source, Target) * Rotation).Rotator();
}

FVector CarryVector(const FTransform& Source, const FTransform& Target, const FVector& Vector)
{
    const FVector Direction = Vector.GetSafeNormal(UE_SMALL_NUMBER);
    return CarryTurn(Source, Target).RotateVector(Direction) * Vector.Size();
}
} // namespace QM::PortalMath
