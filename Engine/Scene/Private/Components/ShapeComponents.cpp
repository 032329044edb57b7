/*
 * Turns box, sphere and capsule sizes into collision shapes. Sizes are stored unscaled, and the
 * component scale is applied when a shape is requested, so a scale change needs no new size.
 * Setters store the size before calling OnShapeChanged, and bounds come from the same shape.
 */
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/ShapeComponent.h"
#include "Components/SphereComponent.h"
#include "Collision/ShapeTests.h"

UShapeComponent::UShapeComponent()
{
    SetCollisionProfileName(FName("OverlapAllDynamic"), false);
    // Collision shapes are for queries and overlaps; games draw them only where content asks to.
    bHiddenInGame = true;
}

FBoxSphereBounds UShapeComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const FCollisionShape Shape = GetCollisionShape();
    if (Shape.IsLine())
        return UPrimitiveComponent::CalcBounds(LocalToWorld);
    // The scale is left out of this transform because GetCollisionShape has already applied it. A
    // box extent of 10 at scale 2 is already 20 here; scaling again would give 40.
    return FBoxSphereBounds(QM::Collision::ShapeBounds(
        Shape, FTransform(LocalToWorld.GetRotation(), LocalToWorld.GetTranslation())));
}

// --- Box ---

void UBoxComponent::SetBoxExtent(const FVector& InBoxExtent, bool bUpdateOverlaps)
{
    BoxExtent = InBoxExtent;
    OnShapeChanged(bUpdateOverlaps);
}

FVector UBoxComponent::GetScaledBoxExtent() const
{
    return BoxExtent * GetComponentScale().GetAbs();
}

FCollisionShape UBoxComponent::GetCollisionShape(float Inflation) const
{
    return FCollisionShape::MakeBox(GetScaledBoxExtent() + double(Inflation));
}

// --- Sphere ---

void USphereComponent::SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps)
{
    SphereRadius = InSphereRadius;
    OnShapeChanged(bUpdateOverlaps);
}

float USphereComponent::GetScaledSphereRadius() const
{
    // A sphere can't stretch, so the smallest absolute axis counts: radius 10 at scale (3, 1, -2)
    // stays 10.
    return float(SphereRadius * GetComponentScale().GetAbsMin());
}

FCollisionShape USphereComponent::GetCollisionShape(float Inflation) const
{
    return FCollisionShape::MakeSphere(GetScaledSphereRadius() + Inflation);
}

// --- Capsule ---

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps)
{
    CapsuleRadius = FMath::Max(0.0f, InRadius);
    // The half height includes the round cap, so it can't be less than the radius: a request for
    // radius 50 and half height 30 stores 50 for both.
    CapsuleHalfHeight = FMath::Max(InHalfHeight, CapsuleRadius);
    OnShapeChanged(bUpdateOverlaps);
}

void UCapsuleComponent::SetCapsuleRadius(float InRadius, bool bUpdateOverlaps)
{
    SetCapsuleSize(InRadius, CapsuleHalfHeight, bUpdateOverlaps);
}

void UCapsuleComponent::SetCapsuleHalfHeight(float InHalfHeight, bool bUpdateOverlaps)
{
    SetCapsuleSize(CapsuleRadius, InHalfHeight, bUpdateOverlaps);
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
    const FVector Scale = GetComponentScale().GetAbs();
    return float(CapsuleRadius * FMath::Min(Scale.X, Scale.Y));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
    // Scaling can break that rule again. Radius 40 and half height 50 at Z scale 0.5 give 25,
    // which is raised to 40.
    return FMath::Max(float(CapsuleHalfHeight * FMath::Abs(GetComponentScale().Z)), GetScaledCapsuleRadius());
}

FCollisionShape UCapsuleComponent::GetCollisionShape(float Inflation) const
{
    return FCollisionShape::MakeCapsule(GetScaledCapsuleRadius() + Inflation,
                                        GetScaledCapsuleHalfHeight() + Inflation);
}
