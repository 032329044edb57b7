#pragma once
// USphereComponent: a sphere primitive; the radius scales by the smallest world scale axis.

#include "Components/ShapeComponent.h"

class USphereComponent : public UShapeComponent
{
    DECLARE_CLASS(USphereComponent, UShapeComponent)
public:
    float SphereRadius = 32.0f;
    void SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps = true);
    float GetUnscaledSphereRadius() const { return SphereRadius; }
    float GetScaledSphereRadius() const;
    FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;
};
