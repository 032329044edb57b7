/*
 * Answers overlap, raycast, closest-point and bounds questions for boxes, spheres and capsules.
 * Most tests first bring the other shape or the ray into one shape's own frame, without scale, so
 * that the maths works on an axis-aligned shape at the origin. ShapesOverlap and RaycastShape
 * choose a helper by shape type, and a capsule is handled as a segment with a radius. Distances
 * stay squared and are compared with squared radii using <=, so shapes that just touch count as
 * overlapping. Lines have no volume: they overlap nothing and cannot be hit.
 */
#include "Collision/ShapeTests.h"

#include <cmath>
#include <utility>

namespace QM::Collision
{
namespace
{
// Cross-product axes shorter than this (squared) come from parallel edges; the face axes already cover them.
constexpr double ParallelAxisLengthSquared = 1e-12;
// Ray directions with a component below this are treated as parallel to that slab.
constexpr double ParallelRayComponent = 1e-12;

struct FSegment
{
    FVector Start;
    FVector End;
};

// The capsule's inner segment in world space (a point for a sphere-like capsule).
FSegment CapsuleSegment(const FCollisionShape& Capsule, const FTransform& Transform)
{
    // Both ends lie on the shape's local Z axis. The segment carries no thickness, so callers must
    // bring in the radius themselves.
    const FVector Axis = Transform.GetRotation().GetAxisZ() * double(Capsule.GetCapsuleAxisHalfLength());
    return {Transform.GetTranslation() - Axis, Transform.GetTranslation() + Axis};
}

// Sums the squared excess beyond each slab. With half extents (1,1,1), the point (3,0,2) gives 4 +
// 0 + 1 = 5. A point inside or on the surface gives exactly 0, which RaycastShape uses as its
// inside test.
double PointBoxDistanceSquaredLocal(const FVector& P, const FVector& HalfExtent)
{
    double D = 0.0;
    for (int32 I = 0; I < 3; ++I)
    {
        const double Excess = FMath::Abs(P[I]) - HalfExtent[I];
        if (Excess > 0.0)
            D += Excess * Excess;
    }
    return D;
}

// Separating axis test over the 15 candidate axes; touching boxes are not separated.
bool BoxBoxOverlap(const FVector& ExtentA, const FTransform& TransformA, const FVector& ExtentB,
                   const FTransform& TransformB)
{
    const FQuat& QA = TransformA.Rotation;
    const FQuat& QB = TransformB.Rotation;
    const FVector AxesA[3] = {QA.GetAxisX(), QA.GetAxisY(), QA.GetAxisZ()};
    const FVector AxesB[3] = {QB.GetAxisX(), QB.GetAxisY(), QB.GetAxisZ()};
    const FVector Offset = TransformB.Translation - TransformA.Translation;

    // L needs no unit length, because the projected offset and both projected radii scale with it
    // alike.
    auto Separates = [&](const FVector& L)
    {
        double RA = 0.0, RB = 0.0;
        for (int32 I = 0; I < 3; ++I)
        {
            RA += FMath::Abs(L | AxesA[I]) * ExtentA[I];
            RB += FMath::Abs(L | AxesB[I]) * ExtentB[I];
        }
        return FMath::Abs(L | Offset) > RA + RB;
    };

    for (int32 I = 0; I < 3; ++I)
        if (Separates(AxesA[I]) || Separates(AxesB[I]))
            return false;
    // Two boxes can be apart along an edge-to-edge direction even when no face axis shows a gap,
    // so the nine cross products are needed too.
    for (int32 I = 0; I < 3; ++I)
    {
        for (int32 J = 0; J < 3; ++J)
        {
            const FVector L = AxesA[I] ^ AxesB[J];
            // A near-zero L is mostly rounding noise and could report a gap that does not exist,
            // so it is not tested.
            if (L.SizeSquared() > ParallelAxisLengthSquared && Separates(L))
                return false;
        }
    }
    return true;
}

bool BoxSphereOverlap(const FVector& Extent, const FTransform& BoxTransform, double Radius,
                      const FVector& Centre)
{
    // A sphere looks the same from every side, so only its centre has to move into the box's
    // frame.
    const FVector Local = BoxTransform.InverseTransformPositionNoScale(Centre);
    return PointBoxDistanceSquaredLocal(Local, Extent) <= Radius * Radius;
}

bool BoxCapsuleOverlap(const FVector& Extent, const FTransform& BoxTransform, const FCollisionShape& Capsule,
                       const FTransform& CapsuleTransform)
{
    // Both segment ends go into the box's frame, which turns the test into segment against
    // axis-aligned box.
    const FSegment Segment = CapsuleSegment(Capsule, CapsuleTransform);
    const FVector A = BoxTransform.InverseTransformPositionNoScale(Segment.Start);
    const FVector B = BoxTransform.InverseTransformPositionNoScale(Segment.End);
    const double R = Capsule.Radius;
    return SegmentBoxDistanceSquared(A, B, Extent) <= R * R;
}

// Smaller root of |M + t D|^2 = R^2 (t along D), or false when the line misses the sphere.
bool EntryTime(const FVector& M, const FVector& D, double Radius, double& OutT)
{
    // A ray of zero length has no direction, and A is the divisor below.
    const double A = D | D;
    if (A <= 0.0)
        return false;
    // B is half the usual linear coefficient, so the roots are (-B ± sqrt(B*B - A*C)) / A. With M
    // = (-5,0,0), D = (10,0,0) and radius 1: A = 100, B = -50, C = 24, Disc = 100, and OutT = (50
    // - 10) / 100 = 0.4, which is the point (-1,0,0).
    const double B = M | D;
    const double C = (M | M) - Radius * Radius;
    const double Disc = B * B - A * C;
    if (Disc < 0.0)
        return false;
    // The root may be negative or beyond 1; callers check the range themselves.
    OutT = (-B - std::sqrt(Disc)) / A;
    return true;
}

// Entry into the box [-Extent, Extent] of the local segment O + t D, t in [0,1], O outside.
bool RaycastBoxLocal(const FVector& O, const FVector& D, const FVector& Extent, double& OutT,
                     FVector& OutNormal)
{
    // Latest slab entry and earliest exit; the start is outside, so a hit always enters at t >= 0.
    double Enter = -1.0, Exit = 1.0;
    // Stays -1 until some slab is entered later than the starting value of Enter.
    int32 EnterAxis = -1;
    for (int32 I = 0; I < 3; ++I)
    {
        if (FMath::Abs(D[I]) < ParallelRayComponent)
        {
            // A parallel ray never crosses this slab's faces: it either misses the box altogether
            // or is not limited by this axis.
            if (FMath::Abs(O[I]) > Extent[I])
                return false;
            continue;
        }
        const double Inv = 1.0 / D[I];
        double T0 = (-Extent[I] - O[I]) * Inv;
        double T1 = (Extent[I] - O[I]) * Inv;
        // A negative direction meets the positive face first, so the two times are put in order.
        if (T0 > T1)
            std::swap(T0, T1);
        if (T0 > Enter)
        {
            Enter = T0;
            EnterAxis = I;
        }
        Exit = FMath::Min(Exit, T1);
        // Exit starts at 1, so this also rejects slabs that are entered only after the segment's
        // end.
        if (Enter > Exit)
            return false;
    }
    // No slab entered, or entered only behind the start, is no hit.
    if (EnterAxis < 0 || Enter < 0.0)
        return false;
    OutT = Enter;
    OutNormal = FVector::ZeroVector;
    // The normal faces against the travel along the axis entered last. From (-4,0,0) along (8,0,0)
    // into half extents of 1, X is entered at (-1 + 4) / 8 = 0.375 and the normal is -X.
    OutNormal[EnterAxis] = D[EnterAxis] > 0.0 ? -1.0 : 1.0;
    return true;
}

// Entry into the Z-up capsule at the origin of the local segment O + t D, t in [0,1], O outside.
bool RaycastCapsuleLocal(const FVector& O, const FVector& D, double Radius, double AxisHalfLength,
                         double& OutT, FVector& OutNormal)
{
    bool bHit = false;
    // Larger than any accepted time, so the first valid hit replaces it.
    double Best = 2.0;
    // Side of the cylinder, only where it lies between the cap centres.
    const FVector O2(O.X, O.Y, 0.0), D2(D.X, D.Y, 0.0);
    double T;
    // Without Z the cylinder becomes a circle. A ray parallel to Z then has a zero D2, EntryTime
    // returns false, and only the caps can be hit.
    if (EntryTime(O2, D2, Radius, T) && T >= 0.0 && T <= 1.0)
    {
        const FVector P = O + D * T;
        if (FMath::Abs(P.Z) <= AxisHalfLength)
        {
            bHit = true;
            Best = T;
            OutNormal = FVector(P.X, P.Y, 0.0).GetSafeNormal();
        }
    }
    // Whole spheres are tested here. The half of each that lies within the capsule cannot win,
    // since a ray from outside must cross the capsule's surface earlier, and the smallest time is
    // kept.
    for (const double CapZ : {-AxisHalfLength, AxisHalfLength})
    {
        const FVector Centre(0.0, 0.0, CapZ);
        if (EntryTime(O - Centre, D, Radius, T) && T >= 0.0 && T <= 1.0 && T < Best)
        {
            bHit = true;
            Best = T;
            OutNormal = (O + D * T - Centre).GetSafeNormal();
        }
    }
    OutT = Best;
    return bHit;
}
} // namespace

// Projects P on the line and clamps to the ends; a segment without length gives A. For A =
// (0,0,0), B = (10,0,0) and P = (12,3,0) the fraction is 120 / 100 = 1.2, clamped to 1, so the
// result is B.
FVector ClosestPointOnSegment(const FVector& P, const FVector& A, const FVector& B)
{
    const FVector D = B - A;
    const double LengthSquared = D | D;
    if (LengthSquared <= 0.0)
        return A;
    return A + D * FMath::Clamp(((P - A) | D) / LengthSquared, 0.0, 1.0);
}

// Finds the fractions S on P and T on Q of a closest pair. It solves for S as if both were endless
// lines, derives T from it, and solves S again when T has to be clamped.
double SegmentSegmentDistanceSquared(const FVector& P0, const FVector& P1, const FVector& Q0,
                                     const FVector& Q1, FVector& OutPointOnP, FVector& OutPointOnQ)
{
    const FVector D1 = P1 - P0;
    const FVector D2 = Q1 - Q0;
    const FVector R = P0 - Q0;
    const double A = D1 | D1;
    const double E = D2 | D2;
    const double F = D2 | R;
    // When both segments are points these zeros stand, and the pair is P0 and Q0.
    double S = 0.0, T = 0.0;
    if (A <= UE_DOUBLE_SMALL_NUMBER * UE_DOUBLE_SMALL_NUMBER &&
        E <= UE_DOUBLE_SMALL_NUMBER * UE_DOUBLE_SMALL_NUMBER)
    {
        // Both segments are points.
    }
    else if (A <= UE_DOUBLE_SMALL_NUMBER * UE_DOUBLE_SMALL_NUMBER)
    {
        // P is a point here, so this is its projection on Q; dividing by A would be meaningless.
        T = FMath::Clamp(F / E, 0.0, 1.0);
    }
    else
    {
        const double C = D1 | R;
        if (E <= UE_DOUBLE_SMALL_NUMBER * UE_DOUBLE_SMALL_NUMBER)
        {
            S = FMath::Clamp(-C / A, 0.0, 1.0);
        }
        else
        {
            const double B = D1 | D2;
            const double Denom = A * E - B * B;
            // Parallel segments (Denom ~ 0) start from S = 0; the clamps below still find a closest pair.
            S = Denom > 1e-14 * A * E ? FMath::Clamp((B * F - C * E) / Denom, 0.0, 1.0) : 0.0;
            // The best T for the chosen S. It is not clamped yet, because the branches below need
            // to know which end was passed.
            T = (B * S + F) / E;
            // Clamping T moves the point on Q, so the old S may no longer be the closest. For P
            // from (0,0,0) to (10,0,0) and Q from (5,3,0) to (5,8,0), S = 0.5 and T = -0.6; T
            // becomes 0, S is solved again as 50 / 100 = 0.5, and the squared distance is 9.
            if (T < 0.0)
            {
                T = 0.0;
                S = FMath::Clamp(-C / A, 0.0, 1.0);
            }
            else if (T > 1.0)
            {
                T = 1.0;
                S = FMath::Clamp((B - C) / A, 0.0, 1.0);
            }
        }
    }
    OutPointOnP = P0 + D1 * S;
    OutPointOnQ = Q0 + D2 * T;
    return FVector::DistSquared(OutPointOnP, OutPointOnQ);
}

// A point inside the box comes back as itself, apart from rounding; it is not pushed out to the
// surface.
FVector ClosestPointOnBox(const FVector& HalfExtent, const FTransform& Transform, const FVector& P)
{
    FVector Local = Transform.InverseTransformPositionNoScale(P);
    for (int32 I = 0; I < 3; ++I)
        Local[I] = FMath::Clamp(Local[I], -HalfExtent[I], HalfExtent[I]);
    return Transform.TransformPositionNoScale(Local);
}

double SegmentBoxDistanceSquared(const FVector& A, const FVector& B, const FVector& HalfExtent)
{
    // The squared distance along the segment is convex and piecewise quadratic; its pieces change where a
    // coordinate crosses a slab face. Minimise each piece exactly and keep the smallest.
    const FVector D = B - A;
    // Room for both ends of the segment and at most two face crossings on each of three axes.
    double Breaks[8];
    int32 Count = 0;
    Breaks[Count++] = 0.0;
    for (int32 I = 0; I < 3; ++I)
    {
        // A coordinate that does not change crosses no face, and the division below needs a
        // nonzero D[I].
        if (D[I] == 0.0)
            continue;
        for (const double Face : {-HalfExtent[I], HalfExtent[I]})
        {
            const double T = (Face - A[I]) / D[I];
            if (T > 0.0 && T < 1.0)
                Breaks[Count++] = T;
        }
    }
    Breaks[Count++] = 1.0;
    // Insertion sort: the pieces must be walked in order along the segment, and there are at most
    // eight values.
    for (int32 I = 1; I < Count; ++I)
        for (int32 J = I; J > 0 && Breaks[J - 1] > Breaks[J]; --J)
            std::swap(Breaks[J - 1], Breaks[J]);

    // Starts from end A, and the loop stops early once the distance is zero, as nothing can be
    // smaller.
    double Best = PointBoxDistanceSquaredLocal(A, HalfExtent);
    for (int32 K = 0; K + 1 < Count && Best > 0.0; ++K)
    {
        const double T0 = Breaks[K], T1 = Breaks[K + 1];
        // No coordinate changes side within a piece, so the midpoint tells the side for all of it;
        // the piece's ends may lie right on a face.
        const double Mid = 0.5 * (T0 + T1);
        // On this piece each coordinate stays below, inside or above its slab: sum (Offset + t D)^2.
        double QA = 0.0, QB = 0.0;
        for (int32 I = 0; I < 3; ++I)
        {
            const double P = A[I] + Mid * D[I];
            double Offset;
            if (P < -HalfExtent[I])
                Offset = A[I] + HalfExtent[I];
            else if (P > HalfExtent[I])
                Offset = A[I] - HalfExtent[I];
            else
                continue;
            QA += D[I] * D[I];
            QB += Offset * D[I];
        }
        // The sum is smallest at t = -QB / QA, held to the piece. When QA is zero the distance is
        // constant here and any t serves. For A = (-3,2,0), B = (3,2,0) and half extents of 1, the
        // first piece ends at 1/3 with QA = 36 and QB = -12, so T = 1/3 and the squared distance
        // falls from 5 to 1.
        const double T = QA > 0.0 ? FMath::Clamp(-QB / QA, T0, T1) : T0;
        Best = FMath::Min(Best, PointBoxDistanceSquaredLocal(A + D * T, HalfExtent));
    }
    return FMath::Min(Best, PointBoxDistanceSquaredLocal(B, HalfExtent));
}

bool ShapesOverlap(const FCollisionShape& A, const FTransform& TransformA, const FCollisionShape& B,
                   const FTransform& TransformB)
{
    if (A.IsLine() || B.IsLine())
        return false;
    // Order the pair so that only Box <= Sphere <= Capsule combinations need handling.
    if (A.ShapeType > B.ShapeType)
        return ShapesOverlap(B, TransformB, A, TransformA);

    // From here A's type is not above B's, so each case below handles only partners of its own
    // type or later. This rests on the order of the enum's values: changing it would send pairs to
    // the wrong branch.
    switch (A.ShapeType)
    {
    case ECollisionShape::Box:
        switch (B.ShapeType)
        {
        case ECollisionShape::Box:
            return BoxBoxOverlap(A.HalfExtent, TransformA, B.HalfExtent, TransformB);
        case ECollisionShape::Sphere:
            return BoxSphereOverlap(A.HalfExtent, TransformA, B.Radius, TransformB.Translation);
        case ECollisionShape::Capsule:
            return BoxCapsuleOverlap(A.HalfExtent, TransformA, B, TransformB);
        default:
            return false;
        }
    case ECollisionShape::Sphere:
        if (B.IsSphere())
        {
            // Widened to double before adding. Radii 2 and 3 with centres 5 apart compare 25 <=
            // 25, so touching spheres overlap.
            const double R = double(A.Radius) + B.Radius;
            return FVector::DistSquared(TransformA.Translation, TransformB.Translation) <= R * R;
        }
        else
        {
            // B is neither a line nor a sphere here, so it is treated as a capsule.
            const FSegment Segment = CapsuleSegment(B, TransformB);
            const FVector& Centre = TransformA.Translation;
            const double R = double(A.Radius) + B.Radius;
            return FVector::DistSquared(Centre, ClosestPointOnSegment(Centre, Segment.Start, Segment.End)) <=
                   R * R;
        }
    case ECollisionShape::Capsule:
    {
        const FSegment SA = CapsuleSegment(A, TransformA);
        const FSegment SB = CapsuleSegment(B, TransformB);
        FVector PA, PB;
        const double R = double(A.Radius) + B.Radius;
        return SegmentSegmentDistanceSquared(SA.Start, SA.End, SB.Start, SB.End, PA, PB) <= R * R;
    }
    default:
        return false;
    }
}

// OutTime is the fraction of the way from Start to End, from 0 to 1. The three outputs are written
// only when the result is true.
bool RaycastShape(const FCollisionShape& Shape, const FTransform& Transform, const FVector& Start,
                  const FVector& End, float& OutTime, FVector& OutLocation, FVector& OutNormal)
{
    if (Shape.IsLine())
        return false;
    // Rotation and translation keep fractions along the segment, so a time found in the local
    // frame also holds in the world.
    const FVector O = Transform.InverseTransformPositionNoScale(Start);
    const FVector D = Transform.InverseTransformVectorNoScale(End - Start);

    bool bStartInside = false;
    switch (Shape.ShapeType)
    {
    case ECollisionShape::Box:
        bStartInside = PointBoxDistanceSquaredLocal(O, Shape.HalfExtent) <= 0.0;
        break;
    case ECollisionShape::Sphere:
        bStartInside = O.SizeSquared() <= double(Shape.Radius) * Shape.Radius;
        break;
    default:
    {
        const FVector Axis(0.0, 0.0, Shape.GetCapsuleAxisHalfLength());
        bStartInside = FVector::DistSquared(O, ClosestPointOnSegment(O, -Axis, Axis)) <=
                       double(Shape.Radius) * Shape.Radius;
        break;
    }
    }
    // The entry tests below assume an outside start, so an inside start is settled first: time 0,
    // with a normal against the travel. A segment of zero length gives a zero normal.
    if (bStartInside)
    {
        OutTime = 0.f;
        OutLocation = Start;
        OutNormal = -(End - Start).GetSafeNormal();
        return true;
    }

    double T = 0.0;
    FVector LocalNormal;
    bool bHit = false;
    switch (Shape.ShapeType)
    {
    case ECollisionShape::Box:
        bHit = RaycastBoxLocal(O, D, Shape.HalfExtent, T, LocalNormal);
        break;
    case ECollisionShape::Sphere:
        // The sphere sits at the local origin, so the local hit point itself gives the normal's
        // direction.
        bHit = EntryTime(O, D, Shape.Radius, T) && T >= 0.0 && T <= 1.0;
        if (bHit)
            LocalNormal = (O + D * T).GetSafeNormal();
        break;
    default:
        bHit = RaycastCapsuleLocal(O, D, Shape.Radius, Shape.GetCapsuleAxisHalfLength(), T, LocalNormal);
        break;
    }
    if (!bHit)
        return false;
    OutTime = float(T);
    OutLocation = Start + (End - Start) * T;
    // The normal was found in the shape's frame and has to be rotated back.
    OutNormal = Transform.TransformVectorNoScale(LocalNormal);
    return true;
}

FBox ShapeBounds(const FCollisionShape& Shape, const FTransform& Transform)
{
    const FVector& Centre = Transform.Translation;
    switch (Shape.ShapeType)
    {
    case ECollisionShape::Box:
    {
        // Each world extent is the box's half sizes projected through |rotation|.
        const FQuat& Q = Transform.Rotation;
        // With half sizes (2,1,1) turned 90 degrees about Z, the box's X axis points along world
        // Y, and the world half sizes become (1,2,1).
        const FVector X = Q.GetAxisX().GetAbs(), Y = Q.GetAxisY().GetAbs(), Z = Q.GetAxisZ().GetAbs();
        const FVector& E = Shape.HalfExtent;
        return FBox::BuildAABB(Centre, X * E.X + Y * E.Y + Z * E.Z);
    }
    case ECollisionShape::Sphere:
        return FBox::BuildAABB(Centre, FVector(Shape.Radius));
    case ECollisionShape::Capsule:
    {
        const FVector Axis =
            (Transform.Rotation.GetAxisZ() * double(Shape.GetCapsuleAxisHalfLength())).GetAbs();
        // The box has to hold a sphere at either end of the inner segment, so the radius is added
        // on all three axes.
        return FBox::BuildAABB(Centre, Axis + FVector(Shape.Radius));
    }
    default:
        // Other shapes get a box of no size at their position.
        return FBox(Centre, Centre);
    }
}
} // namespace QM::Collision
