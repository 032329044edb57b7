#pragma once
// The geometry of carrying a location, rotation or direction through a portal pair, on plain
// transforms. Each portal is replaced by its upright frame (world up as Z, the horizontal direction
// of its right vector as X); the source frame gets a half turn about the vertical; an offset from the
// source is divided by the source's scale and laid out from the target, whose scale is not applied.
// Allocation-free: it runs on every move of a tracked traveller and of the player camera, so what
// depends only on the two transforms is kept in the source portal and made again when either changes.

#include "CoreMinimal.h"

class AQM_PortalActor;
struct FQM_PortalCarryCache;

namespace QM::PortalMath
{
/** The upright frame of a portal whose right vector is Right: the world axes when Right is vertical. */
FQuat UprightFrame(const FVector& Right);
/** The source transform with its upright frame half turned, by two axis flips, each followed by a
 *  decomposition of the scaled matrix (this fixes the results for scaled and mirrored portals). */
FTransform HalfTurnedSource(const FTransform& Source);
/** Brings Cache up to date with the two transforms: it is made again only when either differs in any
 *  bit from the transforms it was made from. */
const FQM_PortalCarryCache& UpdateCarry(FQM_PortalCarryCache& Cache, const FTransform& Source,
                                        const FTransform& Target);
/** The carry from Source's side to Target's side, from the cache Source keeps; both portals' root
 *  transforms (the identity without a root) are read at every call. */
const FQM_PortalCarryCache& PairCarry(const AQM_PortalActor& Source, const AQM_PortalActor& Target);
/** Location carried from the source's side to the target's side. */
FVector CarryLocation(const FQM_PortalCarryCache& Carry, const FVector& Location);
/** Rotation carried through the pair, converted back to a normalised rotator. */
FRotator CarryRotation(const FQM_PortalCarryCache& Carry, const FQuat& Rotation);
/** The same for a rotator. Through a turn about the vertical alone, a rotator whose pitch lies well
 *  inside (-90, 90) has the turn's angle added to its yaw, without the conversions; the result then
 *  differs from the quaternion's only by rounding. */
FRotator CarryRotation(const FQM_PortalCarryCache& Carry, const FRotator& Rotation);
/** Direction carried through the pair, keeping its length; shorter than 1e-4 comes out as zero. */
FVector CarryVector(const FQM_PortalCarryCache& Carry, const FVector& Vector);
} // namespace QM::PortalMath
