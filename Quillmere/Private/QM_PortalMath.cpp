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

// Reciprocal of a scale component, or 0 where the component is too small to divide by.
double SafeReciprocal(double Scale)
{
    return FMath::Abs(Scale) <= UE_SMALL_NUMBER ? 0.0 : 1.0 / Scale;
}
} // namespace

FQuat UprightFrame(const FVector& Right)
{
    const FVector Z(0.0, 0.0, 1.0);
    FVector R = Right.GetSafeNormal(UE_SMALL_NUMBER);
    if (FMath::Abs(FMath::Abs(Z | R) - 1.0) <= UE_DOUBLE_SMALL_NUMBER)
        R = FVector(1.0, 0.0, 0.0);
    const FVector Y = (Z ^ R).GetSafeNormal(UE_SMALL_NUMBER);
    const FVector X = Y ^ Z;
    if (Y.IsZero() || X.IsZero())
        return FQuat::Identity;
    FMatrix Axes = FMatrix::Identity;
    Axes.SetAxes(X, Y, Z);
    return FQuat(Axes);
}

FTransform HalfTurnedSource(const FTransform& Source)
{
    const FTransform Upright(UprightFrame(RightOf(Source)), Source.GetLocation(), Source.GetScale3D());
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
