#pragma once
// A primitive's collision solid in its own space: nothing (a line), a box, a sphere or a Z-up capsule.

#include "CoreMinimal.h"

namespace ECollisionShape
{
enum Type : uint8
{
    Line,
    Box,
    Sphere,
    Capsule
};
} // namespace ECollisionShape

struct FCollisionShape
{
    ECollisionShape::Type ShapeType = ECollisionShape::Line;
    FVector HalfExtent = FVector(0); // box half size
    float Radius = 0.f;              // sphere and capsule radius
    float HalfHeight = 0.f;          // capsule: half of the full height, caps included (>= Radius)

    // Box with the given half size per local axis.
    static FCollisionShape MakeBox(const FVector& InHalfExtent)
    {
        FCollisionShape Shape;
        Shape.ShapeType = ECollisionShape::Box;
        Shape.HalfExtent = InHalfExtent;
        return Shape;
    }
    static FCollisionShape MakeSphere(float InRadius)
    {
        FCollisionShape Shape;
        Shape.ShapeType = ECollisionShape::Sphere;
        Shape.Radius = InRadius;
        return Shape;
    }
    // Capsule along local Z; a half height below the radius is raised to it (the capsule becomes a sphere).
    static FCollisionShape MakeCapsule(float InRadius, float InHalfHeight)
    {
        FCollisionShape Shape;
        Shape.ShapeType = ECollisionShape::Capsule;
        Shape.Radius = InRadius;
        Shape.HalfHeight = InHalfHeight < InRadius ? InRadius : InHalfHeight;
        return Shape;
    }

    // No volume: a line, or a box/sphere/capsule whose size is within KINDA_SMALL_NUMBER of zero.
    bool IsNearlyZero() const
    {
        switch (ShapeType)
        {
        case ECollisionShape::Box:
            return HalfExtent.IsNearlyZero(UE_KINDA_SMALL_NUMBER);
        case ECollisionShape::Sphere:
            return Radius <= UE_KINDA_SMALL_NUMBER;
        case ECollisionShape::Capsule:
            return Radius <= UE_KINDA_SMALL_NUMBER && HalfHeight <= UE_KINDA_SMALL_NUMBER;
        default:
            return true;
        }
    }
    bool IsLine() const { return ShapeType == ECollisionShape::Line; }
    bool IsBox() const { return ShapeType == ECollisionShape::Box; }
    bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
    bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }

    // Half length of the capsule's inner segment: HalfHeight - Radius, never below 0.
    float GetCapsuleAxisHalfLength() const { return HalfHeight > Radius ? HalfHeight - Radius : 0.f; }

    /** The shape with a transform's scale baked in (box: per axis; sphere: the smallest |scale|; capsule:
     * radius by min(|x|,|y|), half height by |z| but never below the scaled radius). A line stays a line. */
    FCollisionShape Scaled(const FVector& Scale3D) const
    {
        const FVector S = Scale3D.GetAbs();
        FCollisionShape Out = *this;
        switch (ShapeType)
        {
        case ECollisionShape::Box:
            Out.HalfExtent = HalfExtent * S;
            break;
        case ECollisionShape::Sphere:
            Out.Radius = float(Radius * S.GetMin());
            break;
        case ECollisionShape::Capsule:
            Out.Radius = float(Radius * FMath::Min(S.X, S.Y));
            Out.HalfHeight = FMath::Max(float(HalfHeight * S.Z), Out.Radius);
            break;
        default:
            break;
        }
        return Out;
    }
};
