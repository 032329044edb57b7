#pragma once
// UCapsuleComponent: a capsule along local Z; the half height includes the caps and never falls below
// the radius.

#include "Components/ShapeComponent.h"

class UCapsuleComponent : public UShapeComponent
{
    DECLARE_CLASS(UCapsuleComponent, UShapeComponent)
public:
    float CapsuleRadius = 22.0f;
    float CapsuleHalfHeight = 44.0f;
    /** Sets both sizes (half height raised to the radius); updates bounds and, when asked, overlaps. */
    void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true);
    void SetCapsuleRadius(float InRadius, bool bUpdateOverlaps = true);
    void SetCapsuleHalfHeight(float InHalfHeight, bool bUpdateOverlaps = true);
    float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    float GetScaledCapsuleRadius() const;
    float GetScaledCapsuleHalfHeight() const;
    FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;
};
