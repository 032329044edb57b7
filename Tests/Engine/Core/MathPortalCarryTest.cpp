// The portal carry (upright frames, half turn by two axis flips, inverse into the source, out of the
// target) built from the math types alone, checked against known portal cases. It pins the axis,
// rotator, quaternion-product and decomposition conventions together.

#include "CoreMath.h"

#include <gtest/gtest.h>

namespace
{
// Location, rotation and scale of a portal. The defaults let the tables write {} for a plain
// portal at the origin and {BAt} for one that is just moved.
struct FPortalPose
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    FVector Scale = FVector::OneVector;
};

// Builds a frame whose Z is world up and whose X follows the portal's right vector, so a plain
// portal has X along world +Y and Y along world -X. Pitch leaves the right vector alone, which is
// why a portal laid flat carries like an upright one. At a roll of 90 that vector is parallel to
// up and can't fix X; the expected (1000, -100, 0) pins the fallback.
FQuat UprightFrame(const FPortalPose& P)
{
    const FVector Right = FTransform(P.Rotation, P.Location, P.Scale).GetUnitAxis(EAxis::Y);
    return FRotationMatrix::MakeFromZX(FVector::UpVector, Right).ToQuat();
}

// Negates one scaled axis and rebuilds the transform from the matrix. Row must be 0 or 1, as any
// other value would read the Y axis. One flip mirrors the frame, which the rebuilt transform must
// carry as a negative scale, so this also exercises the decomposition.
FTransform FlipRow(const FTransform& T, int32 Row)
{
    FMatrix M = T.ToMatrixWithScale();
    M.SetAxis(Row, -M.GetScaledAxis(Row == 0 ? EAxis::X : EAxis::Y));
    return FTransform(M);
}

// Flipping X and then Y amounts to a half turn about up for an unmirrored source. Going through
// FlipRow twice, rather than multiplying by a rotation, lets mirrored and nearly flat scales take
// effect.
FTransform HalfTurnedSource(const FPortalPose& S)
{
    return FlipRow(FlipRow(FTransform(UprightFrame(S), S.Location, S.Scale), 0), 1);
}

// The inverse divides by the source's scale, while the target adds its rotation and location but
// not its scale. With A at scale 2 and B at 5, an offset of 200 becomes 100 and lands at 900.
FVector CarryLocation(const FPortalPose& S, const FPortalPose& T, const FVector& L)
{
    return T.Location + UprightFrame(T).RotateVector(HalfTurnedSource(S).InverseTransformPosition(L));
}

// The right-hand factor acts first: undo the half-turned source, then apply the target. For two
// plain portals that is -270 and then +90 degrees of yaw, a half turn.
FQuat CarryQuat(const FPortalPose& S, const FPortalPose& T)
{
    return UprightFrame(T) * HalfTurnedSource(S).GetRotation().Inverse();
}

FRotator CarryRotation(const FPortalPose& S, const FPortalPose& T, const FRotator& R)
{
    return (CarryQuat(S, T) * FQuat(R)).Rotator();
}

// Turns the direction and puts the length back afterwards, so portal scale does not stretch a
// vector. A vector too short to normalise comes out as zero.
FVector CarryVector(const FPortalPose& S, const FPortalPose& T, const FVector& V)
{
    return CarryQuat(S, T).RotateVector(V.GetSafeNormal()) * V.Size();
}

const FVector BAt(1000, 0, 0);

// A is the portal entered and B the one left; In and Out are world values, used for locations and
// vectors alike.
struct FCarryCase
{
    const char* Name;
    FPortalPose A;
    FPortalPose B;
    FVector In;
    FVector Out;
};
} // namespace

TEST(MathPortalCarry, Locations)
{
    // In the first row (100, 0, 0) is (0, 100, 0) in the half-turned frame of A, and B's Y points
    // along world -X, which gives 1000 - 100 = 900. With A's X scale below 1e-4, the offset on
    // that axis is lost and the source's turn with it, hence (950, 0, 7).
    const FCarryCase Cases[] = {
        {"in front", {}, {BAt}, {100, 0, 0}, {900, 0, 0}},
        {"right", {}, {BAt}, {0, 100, 0}, {1000, -100, 0}},
        {"up", {}, {BAt}, {0, 0, 100}, {1000, 0, 100}},
        {"mixed", {}, {BAt}, {10, 20, 30}, {990, -20, 30}},
        {"B yaw 90", {}, {BAt, {0, 90, 0}}, {100, 0, 0}, {1000, -100, 0}},
        {"B yaw 90 mixed", {}, {BAt, {0, 90, 0}}, {100, 50, 0}, {1050, -100, 0}},
        {"A laid flat, up", {{}, {90, 0, 0}}, {BAt}, {0, 0, 100}, {1000, 0, 100}},
        {"A laid flat, front", {{}, {90, 0, 0}}, {BAt}, {100, 0, 0}, {900, 0, 0}},
        {"scaled A and B", {{}, {}, {2, 2, 2}}, {BAt, {}, {5, 5, 5}}, {200, 0, 0}, {900, 0, 0}},
        {"A scale below 1e-4", {{}, {0, 30, 0}, {0.00005, 1, 1}}, {BAt}, {100, 50, 7}, {950, 0, 7}},
        {"A mirrored on X", {{}, {}, {-1, 1, 1}}, {BAt}, {100, 50, 7}, {900, 50, 7}},
        {"A right vector vertical", {{}, {0, 0, 90}}, {BAt}, {100, 0, 0}, {1000, -100, 0}},
        {"A roll 89.99", {{}, {0, 0, 89.99}}, {BAt}, {100, 0, 0}, {900, 0, 0}},
    };
    for (const FCarryCase& C : Cases)
    {
        const FVector Out = CarryLocation(C.A, C.B, C.In);
        EXPECT_TRUE(Out.Equals(C.Out, 1e-4)) << C.Name << ": " << Out.ToString();
    }
}

TEST(MathPortalCarry, RotationsAndVectors)
{
    struct FRotCase
    {
        const char* Name;
        FPortalPose A;
        FPortalPose B;
        FRotator In;
        FRotator Out;
    };
    // The two scale rows sit on either side of the limit: at 0.0001 the yaw of 30 still counts and
    // gives 150, while below it the source acts as unrotated and gives 90. Mirroring A on Y
    // cancels the half turn, so that rotation comes back unchanged.
    const FRotCase Rotations[] = {
        {"zero", {}, {BAt}, {0, 0, 0}, {0, 180, 0}},
        {"pitched and rolled", {}, {BAt}, {30, 45, 10}, {30, -135, 10}},
        {"into A, out of B", {}, {BAt, {0, 90, 0}}, {20, 180, 0}, {20, 90, 0}},
        {"scaled A and B", {{}, {}, {2, 2, 2}}, {BAt, {}, {5, 5, 5}}, {30, 45, 10}, {30, -135, 10}},
        {"A scale below 1e-4", {{}, {0, 30, 0}, {0.00005, 1, 1}}, {BAt}, {0, 0, 0}, {0, 90, 0}},
        {"A scale at 1e-4", {{}, {0, 30, 0}, {0.0001, 1, 1}}, {BAt}, {0, 0, 0}, {0, 150, 0}},
        {"A mirrored on Y", {{}, {}, {1, -1, 1}}, {BAt}, {10, 20, 30}, {10, 20, 30}},
        {"A mirrored on Z", {{}, {}, {1, 1, -1}}, {BAt}, {10, 20, 30}, {-10, 160, -150}},
    };
    for (const FRotCase& C : Rotations)
    {
        const FRotator Out = CarryRotation(C.A, C.B, C.In);
        EXPECT_TRUE(Out.Equals(C.Out, 1e-4)) << C.Name << ": " << Out.ToString();
        // Pins the form of the angles as well as the orientation: each must lie above -180 and at
        // most at 180, so -135 and not 225.
        EXPECT_TRUE(Out.Pitch > -180 && Out.Pitch <= 180 && Out.Yaw > -180 && Out.Yaw <= 180 &&
                    Out.Roll > -180 && Out.Roll <= 180)
            << C.Name << ": " << Out.ToString();
    }

    const FCarryCase Vectors[] = {
        {"turned", {}, {BAt}, {100, 50, 7}, {-100, -50, 7}},
        {"into A, out of B", {}, {BAt, {0, 90, 0}}, {-300, 0, 50}, {0, 300, 50}},
        {"short", {}, {BAt, {0, 90, 0}}, {0.0003, 0.0004, 0}, {0.0004, -0.0003, 0}},
        {"below 1e-4", {}, {BAt, {0, 90, 0}}, {0.00001, 0, 0}, {0, 0, 0}},
        {"A mirrored on Y", {{}, {}, {1, -1, 1}}, {BAt}, {100, 50, 7}, {100, 50, 7}},
    };
    for (const FCarryCase& C : Vectors)
    {
        const FVector Out = CarryVector(C.A, C.B, C.In);
        // Tighter than for locations because the inputs are tiny: with 1e-4 the row of length
        // 0.00001 would pass even if the vector were not reduced to zero.
        EXPECT_TRUE(Out.Equals(C.Out, 1e-9)) << C.Name << ": " << Out.ToString();
    }
}

TEST(MathPortalCarry, ThereAndBack)
{
    const FPortalPose A{FVector(0, 0, 0), FRotator(0, 0, 0)};
    const FPortalPose B{BAt, FRotator(0, 90, 0)};
    const FVector L(123, -45, 67);
    // Swapping the portals undoes the carry, which holds for locations here because neither portal
    // is scaled.
    EXPECT_TRUE(CarryLocation(B, A, CarryLocation(A, B, L)).Equals(L, 1e-9));
    const FRotator R(10, 20, 30);
    EXPECT_TRUE(CarryRotation(B, A, CarryRotation(A, B, R)).Equals(R, 1e-9));
    const FVector V(5, -6, 7);
    EXPECT_TRUE(CarryVector(B, A, CarryVector(A, B, V)).Equals(V, 1e-9));
    // Source scale 2 on A only: the round trip ends at half the offset from A.
    const FPortalPose A2{FVector(0, 0, 0), FRotator(0, 0, 0), FVector(2, 2, 2)};
    // The way out divides by 2, and the way back doesn't multiply, since the target's scale is not
    // applied: (123, -45, 67) returns as (61.5, -22.5, 33.5).
    EXPECT_TRUE(CarryLocation(B, A2, CarryLocation(A2, B, L)).Equals(L * 0.5, 1e-9));
}
