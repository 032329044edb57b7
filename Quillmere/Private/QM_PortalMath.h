#pragma once
// The geometry of carrying a location, rotation or direction through a portal pair, on plain
// transforms. Each portal is replaced by its upright frame (world up as Z, the horizontal direction
// of its right vector as X); the source frame gets a half turn about the vertical; an offset from the
// source is divided by the source's scale and laid out from the target, whose scale is not applied.
// Allocation-free: it runs on every move of a tracked traveller and of the player camera.

#include "CoreMinimal.h"

namespace QM::PortalMath
{
/** The upright frame of a portal whose right vector is Right: the world axes when Right is vertical. */
FQuat UprightFrame(const FVector& Right);
/** The source transform with its upright frame half turned, by two axis flips, each followed by a
 *  decomposition of the scaled matrix (this fixes the results for scaled and mirrored portals). */
FTransform HalfTurnedSource(const FTransform& Source);
/** Location carried from Source's side to Target's side. */
FVector CarryLocation(const FTransform& Source, const FTransform& Target, const FVector& Location);
/** The rotation that turns a world rotation on Source's side into Target's side (applied on the left). */
FQuat CarryTurn(const FTransform& Source, const FTransform& Target);
/** Rotation carried through the pair, converted back to a normalised rotator. */
FRotator CarryRotation(const FTransform& Source, const FTransform& Target, const FQuat& Rotation);
/** Direction carried through the pair, keeping its length; shorter than 1e-4 comes out as zero. */
FVector CarryVector(const FTransform& Source, const FTransform& Target, const FVector& Vector);
} // namespace QM::PortalMath
