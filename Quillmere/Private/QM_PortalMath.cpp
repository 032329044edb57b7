#include "QM_PortalMath.h"

#include "Components/SceneComponent.h"
#include "QM_PortalActor.h"

#include <cstring>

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

// Bit-for-bit equality, so that a cache made from A serves B only where every result would be the
// same: no zero of either sign, no NaN, counts as equal to anything but itself.
bool SameBits(const FTransform& A, const FTransform& B)
{
    static_assert(sizeof(FTransform) == 10 * sizeof(uint64), "FTransform holds ten doubles, no padding");
    uint64 WordsOfA[10];
    uint64 WordsOfB[10];
    std::memcpy(WordsOfA, &A, sizeof(WordsOfA));
    std::memcpy(WordsOfB, &B, sizeof(WordsOfB));
    uint64 Difference = 0;
    for (int32 Index = 0; Index < 10; ++Index)
        Difference |= WordsOfA[Index] ^ WordsOfB[Index];
    return Difference == 0;
}

const FTransform& RootTransformOf(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentTransform() : FTransform::Identity;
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

const FQM_PortalCarryCache& UpdateCarry(FQM_PortalCarryCache& Cache, const FTransform& Source,
                                        const FTransform& Target)
{
    if (Cache.bBuilt && SameBits(Cache.Source, Source) && SameBits(Cache.Target, Target))
        return Cache;
    const FTransform Turned = HalfTurnedSource(Source);
    const FVector Scale = Turned.GetScale3D();
    Cache.Source = Source;
    Cache.Target = Target;
    Cache.TurnedRotation = Turned.GetRotation();
    Cache.TurnedLocation = Turned.GetLocation();
    Cache.InverseScale = FVector(SafeReciprocal(Scale.X), SafeReciprocal(Scale.Y), SafeReciprocal(Scale.Z));
    Cache.TargetLocation = Target.GetLocation();
    Cache.TargetFrame = UprightFrame(RightOf(Target));
    Cache.Turn = Cache.TargetFrame * Cache.TurnedRotation.Inverse();
    Cache.bBuilt = true;
    return Cache;
}

const FQM_PortalCarryCache& PairCarry(const AQM_PortalActor& Source, const AQM_PortalActor& Target)
{
    return UpdateCarry(Source.CarryCache, RootTransformOf(Source), RootTransformOf(Target));
}

FVector CarryLocation(const FQM_PortalCarryCache& Carry, const FVector& Location)
{
    const FVector Local = Carry.TurnedRotation.UnrotateVector(Location - Carry.TurnedLocation);
    const FVector Unscaled(Local.X * Carry.InverseScale.X, Local.Y * Carry.InverseScale.Y,
                           Local.Z * Carry.InverseScale.Z);
    return Carry.TargetLocation + Carry.TargetFrame.RotateVector(Unscaled);
}

FRotator CarryRotation(const FQM_PortalCarryCache& Carry, const FQuat& Rotation)
{
    return (Carry.Turn * Rotation).Rotator();
}

FVector CarryVector(const FQM_PortalCarryCache& Carry, const FVector& Vector)
{
    const FVector Direction = Vector.GetSafeNormal(UE_SMALL_NUMBER);
    return Carry.Turn.RotateVector(Direction) * Vector.Size();
}

} // namespace QM::PortalMath
