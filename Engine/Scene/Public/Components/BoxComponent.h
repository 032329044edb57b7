#pragma once
// UBoxComponent: an oriented box primitive of half size BoxExtent (times the world scale).

#include "Components/ShapeComponent.h"

class UBoxComponent : public UShapeComponent
{
    DECLARE_CLASS(UBoxComponent, UShapeComponent)
public:
    FVector BoxExtent = FVector(32.0, 32.0, 32.0);
    /** Sets the unscaled half size; updates bounds and (when asked) overlaps. */
    void SetBoxExtent(const FVector& InBoxExtent, bool bUpdateOverlaps = true);
    FVector GetUnscaledBoxExtent() const { return BoxExtent; }
    FVector GetScaledBoxExtent() const;
    FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;
};
