#pragma once
// UShapeComponent: the base of box, sphere and capsule primitives; overlaps everything dynamic by default
// and is hidden in game (bHiddenInGame), so game views and captures leave it out unless content shows it.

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
