/*
 * Checks the collision shape routines: overlap, ray casts, bounds, scaling and closest distances.
 * The overlap, ray and bounds tests walk tables whose expected values follow from simple geometry,
 * and SCOPED_TRACE names the failing row. The two segment distance tests have no such table; they
 * draw seeded random segments and compare the direct result with SampledMinimum, a slow numeric
 * search. Shape constants and rotations at the top are shared by the tables and by several tests.
 */
#include "Collision/ShapeTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace QM::Collision;

namespace
{
const double Sqrt2 = std::sqrt(2.0);
const double Sqrt3 = std::sqrt(3.0);

// B touches A when its centre sits TouchDistance from A's centre along Direction (in A's frame).
struct FOverlapProbe
{
    const char* Name;
    FCollisionShape A;
    FRotator RotationA;
    FCollisionShape B;
    FRotator RotationB;
    // Must be unit length, because the test multiplies it by TouchDistance to place B. RotationA
    // does not turn it: A's rotation and B's offset are set separately, and only the outer frame
    // moves both.
    FVector Direction;
    double TouchDistance;
};

// Box sizes are half extents, so this cube is 100 wide and its faces lie 50 from the centre.
const FCollisionShape Cube50 = FCollisionShape::MakeBox(FVector(50));
const FCollisionShape Cube20 = FCollisionShape::MakeBox(FVector(20));
// Rotator arguments are pitch, yaw, roll, in degrees.
const FRotator NoRotation(0, 0, 0);
const FRotator Yaw45(0, 45, 0);
const FRotator Pitch45(45, 0, 0);
// Capsule axis (local Z) turned onto world X or Y.
const FRotator AlongX(90, 0, 0);
// The sign of the turn does not matter, since a capsule is the same at both ends.
const FRotator AlongY(0, 0, 90);

// Each distance is A's reach along Direction plus B's reach back. Two cubes face to face give 50 +
// 20 = 70; a cube yawed by 45 degrees points an edge along X, so its reach grows to 50 * Sqrt2,
// about 70.7. A capsule's second argument is its half height with the cap included:
// MakeCapsule(10, 40) below the cube touches at 50 + 40 = 90, and beside it at 50 + 10 = 60. With
// crossed edges, 50 * Sqrt2 and 20 * Sqrt2 add up to 70 * Sqrt2.
const FOverlapProbe OverlapProbes[] = {
    {"BoxBoxFaceToFace", Cube50, NoRotation, Cube20, NoRotation, FVector(1, 0, 0), 70},
    {"BoxBoxFaceToFaceBothYawed", Cube50, FRotator(0, 30, 0), Cube20, FRotator(0, 30, 0),
     FVector(std::cos(FMath::DegreesToRadians(30.0)), std::sin(FMath::DegreesToRadians(30.0)), 0), 70},
    {"BoxBoxYawedCornerToFace", Cube50, Yaw45, Cube20, NoRotation, FVector(1, 0, 0), 50 * Sqrt2 + 20},
    {"BoxBoxCornerToYawedFace", Cube50, NoRotation, Cube20, Yaw45, FVector(1, 1, 0).GetSafeNormal(),
     50 * Sqrt2 + 20},
    // Only the cross product of the two edges separates these.
    {"BoxBoxCrossedEdges", Cube50, Yaw45, Cube20, Pitch45, FVector(1, 0, 0), 70 * Sqrt2},
    {"BoxSphereFace", Cube50, NoRotation, FCollisionShape::MakeSphere(10), NoRotation, FVector(0, 0, 1), 60},
    {"BoxSphereCorner", Cube50, NoRotation, FCollisionShape::MakeSphere(10), NoRotation,
     FVector(1, 1, 1).GetSafeNormal(), 50 * Sqrt3 + 10},
    {"BoxSphereYawedEdge", Cube50, Yaw45, FCollisionShape::MakeSphere(10), NoRotation, FVector(1, 0, 0),
     50 * Sqrt2 + 10},
    {"BoxCapsuleSide", Cube50, NoRotation, FCollisionShape::MakeCapsule(10, 40), NoRotation, FVector(1, 0, 0),
     60},
    {"BoxCapsuleEndCap", Cube50, NoRotation, FCollisionShape::MakeCapsule(10, 40), NoRotation,
     FVector(0, 0, -1), 90},
    {"BoxCapsuleLyingAlongEdge", Cube50, NoRotation, FCollisionShape::MakeCapsule(10, 100), AlongY,
     FVector(1, 0, 1).GetSafeNormal(), 50 * Sqrt2 + 10},
    {"BoxCapsuleCrossingYawedEdge", Cube50, Yaw45, FCollisionShape::MakeCapsule(10, 100), AlongY,
     FVector(1, 0, 0), 50 * Sqrt2 + 10},
    {"BoxCapsuleCapToCorner", Cube50, NoRotation, FCollisionShape::MakeCapsule(10, 40),
     FRotator(FVector(1, 1, 1).GetSafeNormal().Rotation().Pitch - 90, 45, 0),
     FVector(1, 1, 1).GetSafeNormal(), 50 * Sqrt3 + 40},
    {"SphereSphere", FCollisionShape::MakeSphere(30), NoRotation, FCollisionShape::MakeSphere(15), NoRotation,
     FVector(2, -1, 2).GetSafeNormal(), 45},
    {"SphereCapsuleSide", FCollisionShape::MakeSphere(30), NoRotation, FCollisionShape::MakeCapsule(10, 60),
     NoRotation, FVector(0, 1, 0), 40},
    {"SphereCapsuleCap", FCollisionShape::MakeSphere(30), NoRotation, FCollisionShape::MakeCapsule(10, 60),
     FRotator(-45, 0, 0), FVector(-1, 0, -1).GetSafeNormal(), 90},
    {"CapsuleCapsuleParallel", FCollisionShape::MakeCapsule(10, 60), NoRotation,
     FCollisionShape::MakeCapsule(20, 30), NoRotation, FVector(1, 0, 0), 30},
    {"CapsuleCapsuleEndToEnd", FCollisionShape::MakeCapsule(10, 60), NoRotation,
     FCollisionShape::MakeCapsule(20, 30), NoRotation, FVector(0, 0, 1), 90},
    {"CapsuleCapsuleCrossed", FCollisionShape::MakeCapsule(10, 60), AlongX,
     FCollisionShape::MakeCapsule(20, 30), AlongY, FVector(0, 0, 1), 30},
    {"CapsuleCapsuleTeeOnSide", FCollisionShape::MakeCapsule(10, 60), NoRotation,
     FCollisionShape::MakeCapsule(20, 50), AlongX, FVector(1, 0, 0), 60},
};

// Probes each case just inside and just outside touching, in both argument orders, in the world frame
// and again with the whole pair rigidly moved (the answer must not depend on where the pair is).
TEST(ShapeTests, OverlapProbesFlipBetween99And101PercentOfTouchingDistance)
{
    // The second frame both turns and shifts the pair, so a routine that mixes up world and local
    // axes gives a different answer there.
    const FTransform Frames[] = {FTransform::Identity,
                                 FTransform(FRotator(17, 33, -21), FVector(1000, -250, 40))};
    for (const FOverlapProbe& Probe : OverlapProbes)
    {
        for (const FTransform& Frame : Frames)
        {
            // For a touching distance of 70, B is placed at 69.3, which must overlap, and at 70.7,
            // which must not.
            for (const double Scale : {0.99, 1.01})
            {
                SCOPED_TRACE(testing::Message()
                             << Probe.Name << " at " << Scale << "x, frame " << Frame.ToString());
                const FTransform LocalA(Probe.RotationA, FVector::ZeroVector);
                const FTransform LocalB(Probe.RotationB, Probe.Direction * (Probe.TouchDistance * Scale));
                // The local transform applies first and the frame second, so both shapes move as
                // one rigid pair and their relative pose is unchanged.
                const FTransform TA = LocalA * Frame;
                const FTransform TB = LocalB * Frame;
                const bool bExpected = Scale < 1.0;
                EXPECT_EQ(ShapesOverlap(Probe.A, TA, Probe.B, TB), bExpected);
                // Swapping the arguments exercises the other order of each mixed pair, such as
                // sphere against box.
                EXPECT_EQ(ShapesOverlap(Probe.B, TB, Probe.A, TA), bExpected);
            }
        }
    }
}

TEST(ShapeTests, TouchingAndContainedShapesOverlap)
{
    // Contact with no depth counts as overlap: the faces meet at 50 + 20 = 70, and the spheres
    // below meet at 10 + 5 = 15.
    EXPECT_TRUE(ShapesOverlap(Cube50, FTransform(FVector(0)), Cube20, FTransform(FVector(70, 0, 0))));
    EXPECT_TRUE(ShapesOverlap(FCollisionShape::MakeSphere(10), FTransform(FVector(0)),
                              FCollisionShape::MakeSphere(5), FTransform(FVector(15, 0, 0))));
    // Identical rotated boxes: every cross axis is degenerate and must not separate them.
    const FTransform Same(FRotator(10, 20, 30), FVector(5, 6, 7));
    EXPECT_TRUE(ShapesOverlap(Cube50, Same, Cube50, Same));
    // Small shapes entirely inside a big box.
    EXPECT_TRUE(ShapesOverlap(Cube50, FTransform(Yaw45), Cube20, FTransform(FVector(5, 0, 0))));
    // The capsule reaches at most 20 from its centre at (3, 3, 3), so no coordinate passes 23 and
    // it lies wholly inside the cube. No surfaces cross, yet this must still be an overlap.
    EXPECT_TRUE(ShapesOverlap(Cube50, FTransform::Identity, FCollisionShape::MakeCapsule(5, 20),
                              FTransform(FRotator(30, 0, 10), FVector(3, 3, 3))));
}

TEST(ShapeTests, LineShapeNeverOverlapsOrIsHit)
{
    // A default-constructed shape is the line shape, which has no volume.
    const FCollisionShape Line;
    EXPECT_FALSE(ShapesOverlap(Line, FTransform::Identity, Cube50, FTransform::Identity));
    EXPECT_FALSE(ShapesOverlap(Cube50, FTransform::Identity, Line, FTransform::Identity));
    // The value -1 cannot be a real hit time, so finding it unchanged afterwards shows that a miss
    // leaves Time alone.
    float Time = -1.f;
    FVector Location, Normal;
    // The ray passes straight through the shape's position, so the miss comes from the kind of
    // shape and not from the aim.
    EXPECT_FALSE(RaycastShape(Line, FTransform::Identity, FVector(-10, 0, 0), FVector(10, 0, 0), Time,
                              Location, Normal));
    EXPECT_EQ(Time, -1.f);
}

struct FRayCase
{
    const char* Name;
    FCollisionShape Shape;
    FTransform Transform;
    FVector Start;
    FVector End;
    bool bHit;
    // Fraction of the way from Start to End, not a distance. In rows with bHit false, Time and
    // Normal are fillers that the test does not read.
    float Time;
    FVector Normal;
};

// Radius 20 and half height 60 leave an inner axis reaching 40 either way from the centre, with a
// cap of radius 20 around each end.
const FCollisionShape Capsule20x60 = FCollisionShape::MakeCapsule(20, 60);

// Times come from entry distance over segment length. BoxFace runs from x = 200 to 0 and meets the
// face at 50: 150 / 200 = 0.75. A ray lying exactly in a face still hits, entering after 150 of
// 400 units, or 0.375, while one at 50.01 misses. SphereOffCentre enters at x = -40, since 30 and
// 40 give 50, so its time is 60 / 200 = 0.3. CapsuleCapOffAxis passes 10 above the cap centre and
// enters at x = -sqrt(400 - 100). A start inside gives time 0 and a normal pointing back along the
// ray.
const FRayCase RayCases[] = {
    {"BoxFace", Cube50, FTransform(FVector(0)), FVector(200, 0, 0), FVector(0, 0, 0), true, 0.75f,
     FVector(1, 0, 0)},
    {"YawedBoxFace", Cube50, FTransform(Yaw45, FVector(10, 10, 0)),
     FVector(10, 10, 0) + FVector(1, 1, 0).GetSafeNormal() * 200, FVector(10, 10, 0), true, 0.75f,
     FVector(1, 1, 0).GetSafeNormal()},
    {"BoxGrazedAlongFace", Cube50, FTransform::Identity, FVector(-200, 50, 0), FVector(200, 50, 0), true,
     0.375f, FVector(-1, 0, 0)},
    {"BoxPassesJustOutside", Cube50, FTransform::Identity, FVector(-200, 50.01, 0), FVector(200, 50.01, 0),
     false, 0, FVector(0)},
    {"BoxSegmentStopsShort", Cube50, FTransform::Identity, FVector(200, 0, 0), FVector(51, 0, 0), false, 0,
     FVector(0)},
    {"BoxPointsAway", Cube50, FTransform::Identity, FVector(200, 0, 0), FVector(300, 0, 0), false, 0,
     FVector(0)},
    {"BoxStartInside", Cube50, FTransform(Yaw45), FVector(10, 0, 0), FVector(10, 0, 100), true, 0,
     FVector(0, 0, -1)},
    {"SphereCentreLine", FCollisionShape::MakeSphere(50), FTransform(FVector(10, 0, 0)), FVector(-90, 0, 0),
     FVector(110, 0, 0), true, 0.25f, FVector(-1, 0, 0)},
    {"SphereOffCentre", FCollisionShape::MakeSphere(50), FTransform::Identity, FVector(-100, 30, 0),
     FVector(100, 30, 0), true, 0.3f, FVector(-0.8, 0.6, 0)},
    {"SphereMiss", FCollisionShape::MakeSphere(50), FTransform::Identity, FVector(-100, 51, 0),
     FVector(100, 51, 0), false, 0, FVector(0)},
    {"SphereStartInside", FCollisionShape::MakeSphere(50), FTransform::Identity, FVector(0, 0, 0),
     FVector(0, 100, 0), true, 0, FVector(0, -1, 0)},
    {"CapsuleTopCap", Capsule20x60, FTransform::Identity, FVector(0, 0, 200), FVector(0, 0, 0), true, 0.7f,
     FVector(0, 0, 1)},
    {"CapsuleSide", Capsule20x60, FTransform::Identity, FVector(100, 0, 10), FVector(0, 0, 10), true, 0.8f,
     FVector(1, 0, 0)},
    {"CapsuleCapOffAxis", Capsule20x60, FTransform::Identity, FVector(-100, 0, 50), FVector(100, 0, 50), true,
     float((100 - std::sqrt(300.0)) / 200), FVector(-std::sqrt(300.0), 0, 10) / 20},
    {"CapsuleOverTheCap", Capsule20x60, FTransform::Identity, FVector(-100, 0, 61), FVector(100, 0, 61),
     false, 0, FVector(0)},
    {"CapsuleLyingDown", Capsule20x60, FTransform(AlongX, FVector(0, 0, 0)), FVector(30, 0, 200),
     FVector(30, 0, -200), true, 0.45f, FVector(0, 0, 1)},
    {"CapsuleStartInside", Capsule20x60, FTransform(FVector(0, 0, 100)), FVector(0, 10, 130),
     FVector(0, 10, 0), true, 0, FVector(0, 0, 1)},
};

TEST(ShapeTests, RaycastReportsEntryTimeLocationAndOutwardNormal)
{
    for (const FRayCase& Case : RayCases)
    {
        SCOPED_TRACE(Case.Name);
        float Time = -1.f;
        FVector Location, Normal;
        const bool bHit =
            RaycastShape(Case.Shape, Case.Transform, Case.Start, Case.End, Time, Location, Normal);
        // A fatal check, because after a wrong hit result the remaining outputs mean nothing. It
        // ends the whole test, so later rows do not run.
        ASSERT_EQ(bHit, Case.bHit);
        if (!bHit)
            continue;
        EXPECT_NEAR(Time, Case.Time, 1e-5);
        // Location is compared with the point at the returned Time rather than the expected one,
        // so the two outputs must agree with each other. The looser tolerance leaves room for Time
        // being a float over segments up to 400 long.
        EXPECT_TRUE(Location.Equals(Case.Start + (Case.End - Case.Start) * double(Time), 1e-3))
            << Location.ToString();
        EXPECT_TRUE(Normal.Equals(Case.Normal, 1e-5)) << Normal.ToString();
    }
}

// Tight means that the box touches the rotated shape on each side; a merely enclosing box fails
// the extent check.
TEST(ShapeTests, BoundsOfRotatedShapesAreTight)
{
    struct FBoundsCase
    {
        const char* Name;
        FCollisionShape Shape;
        FTransform Transform;
        FVector ExpectedExtent;
    };
    // A capsule of radius 10 and half height 50 has an inner axis of half length 40. Tilted by 45
    // degrees, that axis reaches 40 / Sqrt2, about 28.3, along X and Z, and the radius adds 10 on
    // each axis.
    const double H = 40 / Sqrt2;
    const FBoundsCase Cases[] = {
        {"BoxQuarterTurn", FCollisionShape::MakeBox(FVector(50, 20, 10)), FTransform(FRotator(0, 90, 0)),
         FVector(20, 50, 10)},
        {"CubeYaw45", Cube50, FTransform(Yaw45), FVector(50 * Sqrt2, 50 * Sqrt2, 50)},
        {"SphereIgnoresRotation", FCollisionShape::MakeSphere(30), FTransform(FRotator(10, 20, 30)),
         FVector(30)},
        {"CapsuleLyingDown", FCollisionShape::MakeCapsule(10, 50), FTransform(AlongX), FVector(50, 10, 10)},
        {"CapsuleTilted45", FCollisionShape::MakeCapsule(10, 50), FTransform(Pitch45),
         FVector(H + 10, 10, H + 10)},
        {"Line", FCollisionShape(), FTransform(Yaw45), FVector(0)},
    };
    const FVector Location(100, -20, 5);
    for (const FBoundsCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTransform Transform = Case.Transform;
        // The rows hold rotation only; a shared position away from the origin lets the centre be
        // checked too.
        Transform.SetLocation(Location);
        const FBox Bounds = ShapeBounds(Case.Shape, Transform);
        // This matters for the line row, whose bounds shrink to a single point and must still
        // count as valid.
        EXPECT_TRUE(Bounds.IsValid);
        EXPECT_TRUE(Bounds.GetCenter().Equals(Location, 1e-9)) << Bounds.ToString();
        EXPECT_TRUE(Bounds.GetExtent().Equals(Case.ExpectedExtent, 1e-6)) << Bounds.ToString();
    }
}

TEST(ShapeTests, ScaledBakesAbsoluteScalePerShape)
{
    const FVector Scale(-2, 3, 0.5);
    // A box scales per axis and drops the sign: 1 * 2, 2 * 3 and 4 * 0.5 give (2, 6, 2).
    EXPECT_EQ(FCollisionShape::MakeBox(FVector(1, 2, 4)).Scaled(Scale).HalfExtent, FVector(2, 6, 2));
    // A sphere must stay round, so it takes the smallest absolute factor: 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(FCollisionShape::MakeSphere(10).Scaled(Scale).Radius, 5.f);

    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(10, 40).Scaled(FVector(3, -2, 1.5));
    // The radius takes the smaller of the absolute X and Y factors, 10 * 2 = 20, and the half
    // height takes Z alone, 40 * 1.5 = 60.
    EXPECT_FLOAT_EQ(Capsule.Radius, 20.f);
    EXPECT_FLOAT_EQ(Capsule.HalfHeight, 60.f);
    // Squashed along Z below its radius, the capsule becomes a sphere rather than an inverted shape.
    const FCollisionShape Squashed = FCollisionShape::MakeCapsule(10, 40).Scaled(FVector(1, 1, 0.1));
    // The half height would be 40 * 0.1 = 4, less than the radius of 10, so it is held at 10 and
    // no inner axis remains.
    EXPECT_FLOAT_EQ(Squashed.HalfHeight, 10.f);
    EXPECT_FLOAT_EQ(Squashed.GetCapsuleAxisHalfLength(), 0.f);
}

// Reference minimum by dense sampling plus local refinement of a 1D function on [0,1].
template <typename FFunction>
double SampledMinimum(FFunction&& F)
{
    constexpr int32 Samples = 2000;
    double Best = F(0.0);
    int32 BestIndex = 0;
    for (int32 I = 1; I <= Samples; ++I)
    {
        const double V = F(double(I) / Samples);
        if (V < Best)
        {
            Best = V;
            BestIndex = I;
        }
    }
    // The bracket spans the neighbours of the best sample, cut to [0,1]; a best index of 0 gives
    // [0, 0.0005]. For a convex function the true minimum lies inside it.
    double Lo = FMath::Max(0.0, (BestIndex - 1.0) / Samples),
           Hi = FMath::Min(1.0, (BestIndex + 1.0) / Samples);
    // Each round compares two inner points and discards the outer third beyond the worse one. This
    // relies on the function having a single valley in the bracket; 200 rounds shrink it past
    // double precision.
    for (int32 I = 0; I < 200; ++I)
    {
        const double M1 = Lo + (Hi - Lo) / 3, M2 = Hi - (Hi - Lo) / 3;
        if (F(M1) < F(M2))
            Hi = M2;
        else
            Lo = M1;
    }
    // Keeping Best guards against refinement ending slightly above the best sample.
    return FMath::Min(Best, F(0.5 * (Lo + Hi)));
}

TEST(ShapeTests, SegmentBoxDistanceMatchesSampledMinimum)
{
    // The fixed seed repeats the same segments on each run, so a failure can be reproduced.
    std::mt19937 Rng(7);
    std::uniform_real_distribution<double> Coord(-120, 120);
    const FVector Extent(50, 20, 35);
    for (int32 Iteration = 0; Iteration < 300; ++Iteration)
    {
        const FVector A(Coord(Rng), Coord(Rng), Coord(Rng));
        // Every few segments run parallel to an axis or collapse to a point.
        FVector B(Coord(Rng), Coord(Rng), Coord(Rng));
        // Sharing X and Y with A leaves a segment parallel to Z, whose direction is zero on the
        // other two axes.
        if (Iteration % 5 == 1)
            B = FVector(A.X, A.Y, B.Z);
        if (Iteration % 5 == 2)
            B = A;
        // Squared distance to a box is convex along a straight segment, which is what
        // SampledMinimum needs to find the true minimum.
        const double Expected = SampledMinimum(
            [&](double T)
            {
                const FVector P = A + (B - A) * T;
                // The box is centred on the origin and unrotated, so A and B are already in box
                // space.
                return FBox(-Extent, Extent).ComputeSquaredDistanceToPoint(P);
            });
        const double Got = SegmentBoxDistanceSquared(A, B, Extent);
        // Comparing roots puts the tolerance in units of length. It is strict near contact: where
        // the expected distance is 0, the squared result may be off by only 1e-12.
        EXPECT_NEAR(std::sqrt(Got), std::sqrt(Expected), 1e-6) << A.ToString() << " -> " << B.ToString();
    }
}

TEST(ShapeTests, SegmentSegmentDistanceMatchesSampledMinimum)
{
    std::mt19937 Rng(11);
    std::uniform_real_distribution<double> Coord(-100, 100);
    for (int32 Iteration = 0; Iteration < 200; ++Iteration)
    {
        const FVector P0(Coord(Rng), Coord(Rng), Coord(Rng)), P1(Coord(Rng), Coord(Rng), Coord(Rng));
        FVector Q0(Coord(Rng), Coord(Rng), Coord(Rng)), Q1(Coord(Rng), Coord(Rng), Coord(Rng));
        // Parallel (including collinear and overlapping) and point segments.
        if (Iteration % 4 == 1)
            Q1 = Q0 + (P1 - P0) * 0.7;
        // Q starts at 0.3 and ends at 1.4 along P's own line, so the two share the stretch from
        // 0.3 to 1 and the distance is 0.
        if (Iteration % 4 == 2)
            Q0 = P0 + (P1 - P0) * 0.3, Q1 = P0 + (P1 - P0) * 1.4;
        if (Iteration % 4 == 3)
            Q1 = Q0;
        // Distance from a point on P to segment Q is convex in that point, so sampling P is enough.
        const double Expected = SampledMinimum(
            [&](double S)
            {
                const FVector P = P0 + (P1 - P0) * S;
                return FVector::DistSquared(P, ClosestPointOnSegment(P, Q0, Q1));
            });
        FVector OnP, OnQ;
        const double Got = SegmentSegmentDistanceSquared(P0, P1, Q0, Q1, OnP, OnQ);
        EXPECT_NEAR(std::sqrt(Got), std::sqrt(Expected), 1e-6);
        // Parallel segments can have many equally close pairs, so no particular points are
        // expected. The returned pair must instead be exactly as far apart as reported, and the
        // next two checks require each point to lie on its own segment.
        EXPECT_NEAR(FVector::DistSquared(OnP, OnQ), Got, 1e-9);
        EXPECT_NEAR(FVector::DistSquared(OnP, ClosestPointOnSegment(OnP, P0, P1)), 0.0, 1e-9);
        EXPECT_NEAR(FVector::DistSquared(OnQ, ClosestPointOnSegment(OnQ, Q0, Q1)), 0.0, 1e-9);
    }
}

TEST(ShapeTests, ClosestPointOnBoxClampsInBoxSpace)
{
    // The yaw matters: clamping along world axes would give another point than clamping along the
    // box's own axes.
    const FTransform Transform(Yaw45, FVector(100, 0, 0));
    const FVector Extent(50, 10, 10);
    // Far along the box's own X axis: the face centre.
    const FVector Far = Transform.TransformPositionNoScale(FVector(500, 0, 0));
    // In box space (500, 0, 0) clamps to (50, 0, 0), which is about (135.4, 35.4, 0) in the world.
    EXPECT_TRUE(ClosestPointOnBox(Extent, Transform, Far)
                    .Equals(Transform.TransformPositionNoScale(FVector(50, 0, 0)), 1e-9));
    // A point inside comes back unchanged.
    const FVector Inside = Transform.TransformPositionNoScale(FVector(-40, 5, -5));
    EXPECT_TRUE(ClosestPointOnBox(Extent, Transform, Inside).Equals(Inside, 1e-9));
}
} // namespace
