#pragma once
// Exact narrow-phase geometry for collision shapes: overlap tests, ray casts and world bounds.
//   const FCollisionShape Box = FCollisionShape::MakeBox(FVector(50));
//   if (QM::Collision::ShapesOverlap(Box, BoxTransform, Capsule.Scaled(S), CapsuleTransform)) { ... }
// Transforms only place and orient a shape; bake any scale in with FCollisionShape::Scaled first.
// Nothing here allocates.

#include "Collision/CollisionShape.h"
#include "CoreMinimal.h"

namespace QM::Collision
{
/** True when the solids touch or intersect (touching counts). Transforms carry rotation and translation;
 * their scale is ignored (bake it with Scaled). Capsules lie along their local Z axis. A line shape never
 * overlaps anything. */
bool ShapesOverlap(const FCollisionShape& A, const FTransform& TransformA, const FCollisionShape& B,
                   const FTransform& TransformB);

/** First point where the segment Start->End enters the shape: OutTime in [0,1], OutLocation, OutNormal
 * (outward). A start inside gives time 0, the start as location and -direction as normal. False when the
 * segment misses (outputs untouched), and always for a line shape. */
bool RaycastShape(const FCollisionShape& Shape, const FTransform& Transform, const FVector& Start,
                  const FVector& End, float& OutTime, FVector& OutLocation, FVector& OutNormal);

/** The world axis-aligned box around the shape; a line shape gives a zero-size box at the location. */
FBox ShapeBounds(const FCollisionShape& Shape, const FTransform& Transform);

/** Point of segment A->B closest to P. A degenerate segment gives A. */
FVector ClosestPointOnSegment(const FVector& P, const FVector& A, const FVector& B);

/** Squared distance between segments P0->P1 and Q0->Q1, with the closest points on each; parallel and
 * degenerate segments pick one of the closest pairs. */
double SegmentSegmentDistanceSquared(const FVector& P0, const FVector& P1, const FVector& Q0,
                                     const FVector& Q1, FVector& OutPointOnP, FVector& OutPointOnQ);

/** Point of the oriented box (HalfExtent, placed by Transform without scale) closest to P; P itself when
 * inside or on the surface. */
FVector ClosestPointOnBox(const FVector& HalfExtent, const FTransform& Transform, const FVector& P);

/** Squared distance between segment A->B and the axis-aligned box [-HalfExtent, HalfExtent]; 0 when they
 * touch. Exact (to rounding), found by convex 1D minimisation over the segment parameter. */
double SegmentBoxDistanceSquared(const FVector& A, const FVector& B, const FVector& HalfExtent);
} // namespace QM::Collision
