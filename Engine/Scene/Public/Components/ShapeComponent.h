#pragma once
// UShapeComponent: the base of box, sphere and capsule primitives; overlaps everything dynamic by default.

#include "Components/PrimitiveComponent.h"

class UShapeComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UShapeComponent, UPrimitiveComponent)
public:
    UShapeComponent();
    /** Colour an editor would draw the shape in. */
    FColor ShapeColor = FColor(223, 149, 157, 255);
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
};
