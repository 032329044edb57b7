#include "QM_PortalMath.h"

#include "Components/SceneComponent.h"
#include "QM_PortalActor.h"

#include <cmath>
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
// same: no zero of either sign, no NaN, counts as equal to anything but itself. Read word by word in
// place, which the compiler turns into a few wide loads.
bool SameBits(const FTransform& A, const FTransform& B)
{
    static_assert(sizeof(FTransform) == 10 * sizeof(uint64), "FTransform holds ten doubles, no padding");
    const unsigned char* BytesOfA = reinterpret_cast<const unsigned char*>(&A);
    const unsigned char* BytesOfB = reinterpret_cast<const unsigned char*>(&B);
    uint64 Difference = 0;
    for (int32 Index = 0; Index < 10; ++Index)
    {
        uint64 WordOfA;
        uint64 WordOfB;
        std::memcpy(&WordOfA, BytesOfA + Index * sizeof(uint64), sizeof(uint64));
        std::memcpy(&WordOfB, BytesOfB + Index * sizeof(uint64), sizeof(uint64));
        Difference |= WordOfA ^ WordOfB;
    }
    return Difference == 0;
}

// A turn about Z alone, of unit length to rounding: one that only adds its angle to a rotator's yaw.
bool IsYawTurn(const FQuat& Turn)
{
    return Turn.X == 0.0 && Turn.Y == 0.0 && FMath::Abs(Turn.SizeSquared() - 1.0) <= 1e-12;
}

// An angle folded by at most two turns each way toward (-180, 180], without the division of
// NormalizeAxis: any angle within 900 degrees of zero ends up inside.
double FoldAxis(double Angle)
{
    if (Angle > 180.0)
        Angle -= 360.0;
    if (Angle > 180.0)
        Angle -= 360.0;
    if (Angle <= -180.0)
        Angle += 360.0;
    if (Angle <= -180.0)
        Angle += 360.0;
    return Angle;
}

// The rotator a yaw turn gives by adding its angle, as the quaternion round trip would give it: only
// for a pitch well inside (-90, 90) (no other pitch/yaw/roll triple names that rotation there) and
// for a yaw and roll that come out clear of +-180, where the round trip may land on either side.
// Anything else (a far unnormalised angle, infinity, NaN) is left to the round trip.
bool AddYawTurn(const FRotator& Rotation, double TurnYaw, FRotator& Out)
{
    constexpr double PitchLimit = 89.0;
    constexpr double AngleLimit = 180.0 - 1e-9;
    if (!(FMath::Abs(Rotation.Pitch) <= PitchLimit))
        return false;
    const double Yaw = FoldAxis(Rotation.Yaw + TurnYaw);
    const double Roll = FoldAxis(Rotation.Roll);
    if (!(FMath::Abs(Yaw) < AngleLimit && FMath::Abs(Roll) < AngleLimit))
        return false;
    Out = FRotator(Rotation.Pitch, Yaw, Roll);
    return true;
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

namespace
{
// Out of line: the carries only test the cache, and this runs once per change of either portal.
[[gnu::noinline]] void MakeCarry(FQM_PortalCarryCache& Cache, const FTransform& Source,
                                 const FTransform& Target)
{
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
    Cache.bTurnIsYaw = IsYawTurn(Cache.Turn);
    Cache.TurnYaw =
        Cache.bTurnIsYaw ? FMath::RadiansToDegrees(2.0 * std::atan2(Cache.Turn.Z, Cache.Turn.W)) : 0.0;
    Cache.bBuilt = true;
}
} // namespace

const FQM_PortalCarryCache& UpdateCarry(FQM_PortalCarryCache& Cache, const FTransform& Source,
                                        const FTransform& Target)
{
    if (!Cache.bBuilt || !SameBits(Cache.Source, Source) || !SameBits(Cache.Target, Target))
        MakeCarry(Cache, Source, Target);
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

FRotator CarryRotation(const FQM_PortalCarryCache& Carry, const FRotator& Rotation)
{
    FRotator Turned;
    if (Carry.bTurnIsYaw && AddYawTurn(Rotation, Carry.TurnYaw, Turned))
        return Turned;
    return CarryRotation(Carry, Rotation.Quaternion());
}

FVector CarryVector(const FQM_PortalCarryCache& Carry, const FVector& Vector)
{
    // GetSafeNormal and Size, with the one square root they share.
    const double SquaredLength = Vector.SizeSquared();
    const double Length = std::sqrt(SquaredLength);
    FVector Direction = Vector;
    if (SquaredLength < UE_SMALL_NUMBER)
        Direction = FVector::ZeroVector;
    else if (SquaredLength != 1.0)
        Direction = Vector * (1.0 / Length);
    return Carry.Turn.RotateVector(Direction) * Length;
}

} // namespace QM::PortalMath
