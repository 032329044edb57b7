// Conventions of the engine math: axes, rotator/quaternion/matrix conversions, decomposition, transforms.

#include "CoreMath.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr double Tol = 1e-4;

::testing::AssertionResult Near(const FVector& A, const FVector& B, double Tolerance = Tol)
{
    if (A.Equals(B, Tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << A.ToString() << " != " << B.ToString();
}

::testing::AssertionResult Near(const FRotator& A, const FRotator& B, double Tolerance = Tol)
{
    if (A.Equals(B, Tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << A.ToString() << " != " << B.ToString();
}

::testing::AssertionResult SameRotation(const FQuat& A, const FQuat& B, double Tolerance = Tol)
{
    if (A.Equals(B, Tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << A.ToString() << " != " << B.ToString();
}

bool InNormalRange(const FRotator& R)
{
    auto In = [](double A) { return A > -180.0 && A <= 180.0; };
    return In(R.Pitch) && In(R.Yaw) && In(R.Roll);
}
} // namespace

// Each rotator's axes through the quaternion and through the rotation matrix (rows are the axes).
TEST(MathConventions, RotatorAxesOnTheCardinalDirections)
{
    const double H = std::sqrt(0.5);
    struct FCase
    {
        FRotator Rot;
        FVector X, Y, Z;
    };
    const FCase Cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    {{0, 90, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, -90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 180, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{45, 0, 0}, {H, 0, H}, {0, 1, 0}, {-H, 0, H}},  {{90, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{-90, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 90}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.Rot.ToString());
        const FQuat Q(C.Rot);
        EXPECT_TRUE(Near(Q.GetAxisX(), C.X));
        EXPECT_TRUE(Near(Q.GetAxisY(), C.Y));
        EXPECT_TRUE(Near(Q.GetAxisZ(), C.Z));
        const FRotationMatrix M(C.Rot);
        EXPECT_TRUE(Near(M.GetScaledAxis(EAxis::X), C.X));
        EXPECT_TRUE(Near(M.GetScaledAxis(EAxis::Y), C.Y));
        EXPECT_TRUE(Near(M.GetScaledAxis(EAxis::Z), C.Z));
        EXPECT_TRUE(Near(C.Rot.Vector(), C.X));
        EXPECT_TRUE(Near(C.Rot.RotateVector(FVector(1, 2, 3)), C.X * 1 + C.Y * 2 + C.Z * 3));
        EXPECT_TRUE(Near(C.Rot.UnrotateVector(C.Rot.RotateVector(FVector(1, 2, 3))), FVector(1, 2, 3)));
        EXPECT_TRUE(SameRotation(FQuatRotationMatrix(Q).ToQuat(), Q));
        EXPECT_TRUE(FQuatRotationMatrix(Q).Equals(M, 1e-9));
    }
}

// Rotator -> quat -> rotator, rotator -> matrix -> rotator and matrix -> quat agree on every branch of the
// trace method (positive trace, and each largest-diagonal case).
TEST(MathConventions, RotatorQuatMatrixRoundTrips)
{
    const FRotator Cases[] = {{0, 0, 0},      {30, 45, 10}, {-10, 160, -150}, {10, 20, 30},
                              {0, 180, 0},    {0, 0, 180},  {89, 10, 20},     {-89, -170, 5},
                              {45, -90, 179}, {0, 90, 180}, {60, 180, 90},    {-30, 135, -45}};
    for (const FRotator& R : Cases)
    {
        SCOPED_TRACE(R.ToString());
        const FQuat Q(R);
        EXPECT_NEAR(Q.Size(), 1.0, 1e-12);
        const FRotator Back = Q.Rotator();
        EXPECT_TRUE(Near(Back, R));
        EXPECT_TRUE(InNormalRange(Back));
        EXPECT_TRUE(SameRotation(FQuat(FRotationMatrix(R)), Q));
        EXPECT_TRUE(Near(FRotationMatrix(R).Rotator(), R));
    }
    // Out-of-range input comes back normalised to (-180, 180], with -180 folded to 180.
    EXPECT_EQ(FQuat(FRotator(0, -180, 0)).Rotator().Yaw, 180.0);
    EXPECT_TRUE(Near(FQuat(FRotator(0, 270, 0)).Rotator(), FRotator(0, -90, 0)));
    EXPECT_DOUBLE_EQ(FQuat(FRotator(0, 270, 0)).Rotator().Yaw, -90.0);
    EXPECT_DOUBLE_EQ(FQuat(FRotator(0, 0, -180)).Rotator().Roll, 180.0);
}

// At pitch +-90 yaw and roll describe the same freedom: the pitch comes out exact, the orientation is kept.
TEST(MathConventions, PitchSingularity)
{
    const FRotator Cases[] = {{90, 0, 0},      {90, 30, 0},       {90, 30, 40},
                              {90, -170, 100}, {-90, 0, 0},       {-90, 45, 0},
                              {-90, 20, -60},  {89.99995, 10, 0}, {-89.99995, 10, 20}};
    for (const FRotator& R : Cases)
    {
        SCOPED_TRACE(R.ToString());
        const FQuat Q(R);
        const FRotator Back = Q.Rotator();
        EXPECT_TRUE(SameRotation(FQuat(Back), Q));
        EXPECT_TRUE(InNormalRange(Back));
        if (FMath::Abs(R.Pitch) == 90.0)
        {
            EXPECT_EQ(Back.Pitch, R.Pitch);
        }
    }
    // Pure pitch keeps yaw and roll at zero instead of trading them off.
    EXPECT_TRUE(Near(FQuat(FRotator(90, 0, 0)).Rotator(), FRotator(90, 0, 0)));
}

TEST(MathConventions, QuatProductAppliesRightFactorFirst)
{
    const FQuat Yaw90(FRotator(0, 90, 0));
    const FQuat Pitch90(FRotator(90, 0, 0));
    // Pitch first turns X up; the yaw then leaves it up.
    EXPECT_TRUE(Near((Yaw90 * Pitch90).RotateVector(FVector(1, 0, 0)), FVector(0, 0, 1)));
    // Yaw first turns X to Y; the pitch (about Y) leaves it there.
    EXPECT_TRUE(Near((Pitch90 * Yaw90).RotateVector(FVector(1, 0, 0)), FVector(0, 1, 0)));
    // A rotator equals yaw, then pitch, then roll applied in world space: Yaw * Pitch * Roll.
    const FRotator R(30, 45, 10);
    EXPECT_TRUE(SameRotation(
        FQuat(FRotator(0, 45, 0)) * FQuat(FRotator(30, 0, 0)) * FQuat(FRotator(0, 0, 10)), FQuat(R)));
    EXPECT_TRUE(SameRotation(FQuat(R) * FQuat(R).Inverse(), FQuat::Identity, 1e-12));
    EXPECT_TRUE(Near(FQuat(R).UnrotateVector(FQuat(R).RotateVector(FVector(3, -4, 5))), FVector(3, -4, 5)));
    // Axis-angle: positive angle about +Z is positive yaw.
    EXPECT_TRUE(SameRotation(FQuat(FVector(0, 0, 1), FMath::DegreesToRadians(90.0)), Yaw90));
    FQuat Scaled(0, 0, 2, 2);
    Scaled.Normalize();
    EXPECT_TRUE(SameRotation(Scaled, FQuat(FRotator(0, 90, 0))));
    FQuat Tiny(0, 0, 1e-5, 0);
    Tiny.Normalize();
    EXPECT_EQ(Tiny, FQuat::Identity);
}

TEST(MathConventions, QuatFromMatrixWithZeroAxisIsIdentity)
{
    FMatrix M = FRotationMatrix(FRotator(10, 20, 30));
    M.SetAxis(1, FVector(0.00009, -0.00009, 0.0));
    EXPECT_EQ(M.ToQuat(), FQuat::Identity);
    M.SetAxis(1, FVector(0.0002, 0, 0));
    EXPECT_NE(M.ToQuat(), FQuat::Identity);
}

// Z exact, X projected into the plane perpendicular to Z; a parallel X falls back to +X.
TEST(MathConventions, MakeFromZX)
{
    const double H = std::sqrt(0.5);
    struct FCase
    {
        FVector Z, X;
        FVector ExpectX, ExpectY, ExpectZ;
    };
    const FCase Cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 5}, {1, 1, 5}, {H, H, 0}, {-H, H, 0}, {0, 0, 1}},
        {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.Z.ToString() + " / " + C.X.ToString());
        const FMatrix M = FRotationMatrix::MakeFromZX(C.Z, C.X);
        EXPECT_TRUE(Near(M.GetScaledAxis(EAxis::X), C.ExpectX));
        EXPECT_TRUE(Near(M.GetScaledAxis(EAxis::Y), C.ExpectY));
        EXPECT_TRUE(Near(M.GetScaledAxis(EAxis::Z), C.ExpectZ));
    }
    EXPECT_TRUE(
        Near(FRotationMatrix::MakeFromZX(FVector(0, 0, 1), FVector(0, 1, 0)).Rotator(), FRotator(0, 90, 0)));
    // A zero X axis has no orientation: the quaternion falls back to identity.
    EXPECT_EQ(FRotationMatrix::MakeFromZX(FVector(0, 0, 1), FVector::ZeroVector).ToQuat(), FQuat::Identity);
    EXPECT_TRUE(Near(FRotationMatrix::MakeFromX(FVector(0, 3, 0)).Rotator(), FRotator(0, 90, 0)));
}

TEST(MathMatrix, RowVectorConventionAndInverse)
{
    // v * (T * R): translate first, then rotate.
    const FMatrix TR = FTranslationMatrix(FVector(10, 0, 0)) * FRotationMatrix(FRotator(0, 90, 0));
    EXPECT_TRUE(Near(TR.TransformPosition(FVector::ZeroVector), FVector(0, 10, 0)));
    EXPECT_TRUE(Near(TR.TransformVector(FVector(1, 0, 0)), FVector(0, 1, 0)));
    EXPECT_TRUE(Near(TR.GetOrigin(), FVector(0, 10, 0)));

    const FMatrix M =
        FScaleRotationTranslationMatrix(FVector(2, -3, 0.5), FRotator(10, 20, 30), FVector(5, 6, 7));
    EXPECT_NEAR(M.Determinant(), -3.0, 1e-9);
    EXPECT_NEAR(M.RotDeterminant(), -3.0, 1e-9);
    EXPECT_TRUE((M * M.Inverse()).Equals(FMatrix::Identity, 1e-9));
    EXPECT_TRUE((M.Inverse() * M).Equals(FMatrix::Identity, 1e-9));
    const FVector P(1, -2, 3);
    EXPECT_TRUE(Near(M.InverseTransformPosition(M.TransformPosition(P)), P, 1e-9));
    EXPECT_TRUE(Near(M.GetScaleVector(), FVector(2, 3, 0.5)));
    EXPECT_TRUE(
        Near(M.GetUnitAxis(EAxis::Y), FRotationMatrix(FRotator(10, 20, 30)).GetScaledAxis(EAxis::Y) * -1.0));

    // Singular matrices invert to identity rather than to infinities.
    EXPECT_EQ(FScaleMatrix(FVector(1, 0, 1)).Inverse(), FMatrix::Identity);
    EXPECT_EQ(FScaleMatrix(0.0).Inverse(), FMatrix::Identity);
}

TEST(MathMatrix, PerspectiveDepthRange)
{
    const double HalfFOV = FMath::DegreesToRadians(45.0);
    auto Project = [](const FMatrix& M, const FVector& V)
    {
        const FVector4 C = M.TransformFVector4(FVector4(V, 1.0));
        return FVector(C.X / C.W, C.Y / C.W, C.Z / C.W);
    };
    // View space here is Z forward, X right, Y up; the corner of a square view at depth 10 maps to (1, 1).
    const FPerspectiveMatrix Fwd(HalfFOV, 100, 100, 10, 1000);
    EXPECT_TRUE(Near(Project(Fwd, FVector(10, 10, 10)), FVector(1, 1, 0)));
    EXPECT_TRUE(Near(Project(Fwd, FVector(0, 0, 1000)), FVector(0, 0, 1)));
    const FReversedZPerspectiveMatrix Rev(HalfFOV, 200, 100, 10, 1000);
    EXPECT_TRUE(Near(Project(Rev, FVector(10, 5, 10)), FVector(1, 1, 1)));
    EXPECT_TRUE(Near(Project(Rev, FVector(0, 0, 1000)), FVector(0, 0, 0)));
    const FReversedZPerspectiveMatrix Infinite(HalfFOV, 100, 100, 10);
    EXPECT_NEAR(Project(Infinite, FVector(0, 0, 10)).Z, 1.0, 1e-12);
    EXPECT_NEAR(Project(Infinite, FVector(0, 0, 1e9)).Z, 0.0, 1e-6);
}

// Decomposition: row lengths as scale, mirrored matrices put the reflection on X, zero rows lose rotation.
TEST(MathTransform, DecomposeMatrix)
{
    const FRotator Rot(10, 20, 30);
    struct FCase
    {
        FVector Scale;
        FVector ExpectScale;
        bool bRotationKept;
    };
    const FCase Cases[] = {
        {{1, 1, 1}, {1, 1, 1}, true},           {{2, 3, 0.5}, {2, 3, 0.5}, true},
        {{-1, 1, 1}, {-1, 1, 1}, true},         {{1, 1, -1}, {-1, 1, 1}, true},
        {{1, -2, 1}, {-1, 2, 1}, true},         {{-1, -1, 1}, {1, 1, 1}, true},
        {{0.0001, 1, 1}, {0.0001, 1, 1}, true}, {{0.00005, 1, 1}, {0, 1, 1}, false},
        {{1, 1, 0}, {1, 1, 0}, false},
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.Scale.ToString());
        const FMatrix M = FTransform(Rot, FVector(5, 6, 7), C.Scale).ToMatrixWithScale();
        const FTransform T(M);
        EXPECT_TRUE(Near(T.GetScale3D(), C.ExpectScale, 1e-9));
        EXPECT_TRUE(Near(T.GetLocation(), FVector(5, 6, 7), 1e-12));
        EXPECT_NEAR(T.GetRotation().Size(), 1.0, 1e-12);
        if (C.bRotationKept)
        {
            EXPECT_TRUE(T.ToMatrixWithScale().Equals(M, 1e-9)); // same matrix, possibly another sign split
        }
        else
        {
            EXPECT_EQ(T.GetRotation(), FQuat::Identity);
        }
    }
    // A mirror on Z becomes a mirror on X with the rotation turned half about Y.
    const FTransform Mirrored(
        FTransform(FQuat::Identity, FVector::ZeroVector, FVector(1, 1, -1)).ToMatrixWithScale());
    EXPECT_TRUE(SameRotation(Mirrored.GetRotation(), FQuat(FVector(0, 1, 0), UE_DOUBLE_PI)));
}

TEST(MathTransform, ComposeAndInvert)
{
    const FTransform A(FRotator(10, 20, 30), FVector(1, 2, 3), FVector(2, 2, 2));
    const FTransform B(FRotator(-40, 100, 5), FVector(-50, 20, 8), FVector(3, 3, 3));
    const FTransform Stretched(FRotator(-40, 100, 5), FVector(-50, 20, 8), FVector(1, 3, 0.5));
    const FVector P(7, -8, 9);
    // A * B applies A first.
    EXPECT_TRUE(Near((A * B).TransformPosition(P), B.TransformPosition(A.TransformPosition(P))));
    EXPECT_TRUE((A * B).ToMatrixWithScale().Equals(A.ToMatrixWithScale() * B.ToMatrixWithScale(), 1e-9));
    // Non-uniform scale on the second factor cannot be held by a transform; the first one's is kept.
    EXPECT_TRUE(
        Near((Stretched * B).TransformPosition(P), B.TransformPosition(Stretched.TransformPosition(P))));
    EXPECT_TRUE(Near(Stretched.InverseTransformPosition(Stretched.TransformPosition(P)), P, 1e-9));
    EXPECT_TRUE(Near(Stretched.InverseTransformVector(Stretched.TransformVector(P)), P, 1e-9));
    EXPECT_TRUE(
        Near(Stretched.InverseTransformPositionNoScale(Stretched.TransformPositionNoScale(P)), P, 1e-9));
    EXPECT_TRUE((Stretched.GetRelativeTransform(B) * B).Equals(Stretched, 1e-9));
    EXPECT_TRUE(Near(A.Inverse().TransformPosition(A.TransformPosition(P)), P, 1e-9));
    EXPECT_TRUE((A * A.Inverse()).Equals(FTransform::Identity, 1e-9));
    EXPECT_TRUE((A.GetRelativeTransform(B) * B).Equals(A, 1e-9));
    EXPECT_TRUE(Near(A.GetUnitAxis(EAxis::Y), FRotator(10, 20, 30).Quaternion().GetAxisY()));

    // A negative scale goes through matrices: the product matrix is kept exactly.
    const FTransform Mirror(FRotator(0, 30, 0), FVector(4, 0, 0), FVector(1, 1, -1));
    EXPECT_TRUE(
        (Mirror * B).ToMatrixWithScale().Equals(Mirror.ToMatrixWithScale() * B.ToMatrixWithScale(), 1e-9));
    EXPECT_TRUE(Near((Mirror * B).GetScale3D(), FVector(3, 3, -3)));
    EXPECT_TRUE(
        (Mirror.GetRelativeTransform(B) * B).ToMatrixWithScale().Equals(Mirror.ToMatrixWithScale(), 1e-9));

    // A zero (or below 1e-8) scale component drops that coordinate instead of dividing by it.
    const FTransform Flat(FQuat::Identity, FVector(1, 1, 1), FVector(0, 2, 1e-9));
    EXPECT_TRUE(Near(Flat.InverseTransformPosition(FVector(5, 5, 5)), FVector(0, 2, 0)));
    EXPECT_TRUE(Near(Flat.Inverse().GetScale3D(), FVector(0, 0.5, 0)));
}

TEST(MathVector, GetSafeNormalTolerance)
{
    struct FCase
    {
        FVector V;
        double Tolerance;
        FVector Expect;
    };
    const double S = std::sqrt(0.9e-8);
    const FCase Cases[] = {
        {{3, 4, 0}, UE_SMALL_NUMBER, {0.6, 0.8, 0}},
        {{S, 0, 0}, UE_SMALL_NUMBER, {0, 0, 0}},    // squared length 0.9e-8 is below the tolerance
        {{1e-4, 0, 0}, UE_SMALL_NUMBER, {1, 0, 0}}, // 1e-8 in double is above the float 1e-8
        {{0, 0, 0}, UE_SMALL_NUMBER, {0, 0, 0}},
        {{0.5, 0, 0}, 0.2, {1, 0, 0}},
        {{0.5, 0, 0}, 0.26, {0, 0, 0}},
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.V.ToString());
        EXPECT_TRUE(Near(C.V.GetSafeNormal(C.Tolerance), C.Expect, 1e-12));
    }
    // Exactly unit length comes back bit-for-bit.
    const FVector Unit(0.6, 0.8, 0.0);
    ASSERT_EQ(Unit.SizeSquared(), 1.0);
    EXPECT_EQ(Unit.GetSafeNormal(), Unit);
    FVector Zero = FVector::ZeroVector;
    EXPECT_FALSE(Zero.Normalize());
    EXPECT_EQ(Zero, FVector::ZeroVector);
    // The default tolerance is the float 1e-4, a hair below the double 1e-4.
    EXPECT_TRUE(FVector(0.99e-4, -0.99e-4, 0).IsNearlyZero());
    EXPECT_FALSE(FVector(1e-4, 0, 0).IsNearlyZero());
    EXPECT_EQ(FVector(1, 0, 0) ^ FVector(0, 1, 0), FVector(0, 0, 1));
    EXPECT_EQ(FVector(1, 2, 3) | FVector(4, -5, 6), 12.0);
    EXPECT_DOUBLE_EQ(FVector(3, 4, 12).Size2D(), 5.0);
    EXPECT_TRUE(Near(FVector(0, 0, -2).Rotation(), FRotator(-90, 0, 0)));
    EXPECT_EQ(FVector(1, 2.5, -3).ToString(), "X=1.000 Y=2.500 Z=-3.000");
}

TEST(MathRandom, FRandAndRangesStayInBounds)
{
    FMath::RandInit(1234);
    double Sum = 0.0;
    float Lo = 1.0f, Hi = 0.0f;
    std::set<int32> Ints;
    for (int32 I = 0; I < 20000; ++I)
    {
        const float F = FMath::FRand();
        ASSERT_GE(F, 0.0f);
        ASSERT_LE(F, 1.0f);
        Lo = FMath::Min(Lo, F);
        Hi = FMath::Max(Hi, F);
        Sum += F;
        const int32 R = FMath::RandRange(3, 5);
        ASSERT_GE(R, 3);
        ASSERT_LE(R, 5);
        Ints.insert(R);
        const float FR = FMath::FRandRange(-2.0f, 6.0f);
        ASSERT_GE(FR, -2.0f);
        ASSERT_LE(FR, 6.0f);
    }
    EXPECT_NEAR(Sum / 20000.0, 0.5, 0.02);
    EXPECT_LT(Lo, 0.01f);
    EXPECT_GT(Hi, 0.99f);
    EXPECT_EQ(Ints, (std::set<int32>{3, 4, 5}));
    EXPECT_EQ(FMath::RandRange(7, 7), 7);
}

TEST(MathColor, SRGBConversion)
{
    EXPECT_EQ(FLinearColor::FromSRGBColor(FColor(0, 0, 0, 0)), FLinearColor(0, 0, 0, 0));
    EXPECT_EQ(FLinearColor::FromSRGBColor(FColor(255, 255, 255, 255)), FLinearColor(1, 1, 1, 1));
    // 10/255 is on the linear segment, 11/255 on the power curve.
    const FLinearColor Low = FLinearColor::FromSRGBColor(FColor(10, 11, 128, 51));
    EXPECT_NEAR(Low.R, 10.0 / 255.0 / 12.92, 1e-7);
    EXPECT_NEAR(Low.G, std::pow((11.0 / 255.0 + 0.055) / 1.055, 2.4), 1e-7);
    EXPECT_NEAR(Low.B, 0.2158605, 1e-6);
    EXPECT_NEAR(Low.A, 0.2, 1e-7);
    // Encoding each decoded level gives the level back.
    for (int32 I = 0; I < 256; ++I)
    {
        const uint8 C = static_cast<uint8>(I);
        ASSERT_EQ(FLinearColor::FromSRGBColor(FColor(C, C, C, C)).ToFColor(true), FColor(C, C, C, C)) << I;
    }
    EXPECT_EQ(FLinearColor(2.0f, -1.0f, 0.5f, 0.5f).ToFColor(false), FColor(255, 0, 127, 127));
}

TEST(MathColor, RandomColorIsFullySaturated)
{
    FMath::RandInit(7);
    std::set<uint32> Seen;
    for (int32 I = 0; I < 200; ++I)
    {
        const FColor C = FColor::MakeRandomColor();
        EXPECT_EQ(C.A, 255);
        EXPECT_EQ(FMath::Max3(C.R, C.G, C.B), 255);
        EXPECT_EQ(FMath::Min3(C.R, C.G, C.B), 0);
        Seen.insert(C.ToPackedARGB());
    }
    EXPECT_GT(Seen.size(), 50u);
    EXPECT_EQ(FLinearColor::MakeFromHSV8(0, 255, 255), FLinearColor(1, 0, 0));
    EXPECT_TRUE(FLinearColor(120.0f, 1.0f, 1.0f).HSVToLinearRGB().Equals(FLinearColor(0, 1, 0)));
}

TEST(MathBounds, BoxAndSphereBounds)
{
    const FBox Box({FVector(1, 2, 3), FVector(-1, 0, 5), FVector(0, 4, 4)});
    ASSERT_TRUE(Box.IsValid);
    EXPECT_EQ(Box.Min, FVector(-1, 0, 3));
    EXPECT_EQ(Box.Max, FVector(1, 4, 5));
    EXPECT_EQ(Box.GetCenter(), FVector(0, 2, 4));
    EXPECT_EQ(Box.GetExtent(), FVector(1, 2, 1));
    EXPECT_FALSE(Box.IsInside(FVector(1, 2, 4)));
    EXPECT_TRUE(Box.IsInsideOrOn(FVector(1, 2, 4)));
    EXPECT_TRUE(Box.Intersect(FBox(FVector(1, 4, 5), FVector(2, 5, 6)))); // touching corners
    EXPECT_FALSE(Box.Intersect(FBox(FVector(1.01, 0, 3), FVector(2, 5, 6))));
    EXPECT_FALSE(FBox().IsValid);
    EXPECT_FALSE((FBox() + FBox()).IsValid);
    EXPECT_EQ(Box.ExpandBy(1.0), FBox(FVector(-2, -1, 2), FVector(2, 5, 6)));

    // A quarter turn swaps the X and Y extents; scale and translation apply.
    const FTransform T(FRotator(0, 90, 0), FVector(10, 0, 0), FVector(2, 2, 2));
    const FBox Moved = Box.TransformBy(T);
    EXPECT_TRUE(Near(Moved.GetCenter(), FVector(6, 0, 8)));
    EXPECT_TRUE(Near(Moved.GetExtent(), FVector(4, 2, 2)));
    const FBox Turned45 =
        FBox::BuildAABB(FVector::ZeroVector, FVector(1, 1, 1)).TransformBy(FTransform(FRotator(0, 45, 0)));
    EXPECT_TRUE(Near(Turned45.GetExtent(), FVector(std::sqrt(2.0), std::sqrt(2.0), 1)));

    const FBoxSphereBounds Bounds(Box);
    EXPECT_DOUBLE_EQ(Bounds.SphereRadius, std::sqrt(6.0));
    EXPECT_EQ(Bounds.GetBox(), Box);
    const FBoxSphereBounds Scaled =
        Bounds.TransformBy(FTransform(FQuat::Identity, FVector(1, 0, 0), FVector(1, 3, 1)));
    EXPECT_TRUE(Near(Scaled.Origin, FVector(1, 6, 4)));
    EXPECT_TRUE(Near(Scaled.BoxExtent, FVector(1, 6, 1)));
    EXPECT_NEAR(Scaled.SphereRadius, std::sqrt(38.0), 1e-9); // capped by the box's diagonal, below 3 * radius
}
