#pragma once
// UMeshComponent: a primitive drawn with materials, one per slot; slots beyond the mesh's count read null.

#include "Components/PrimitiveComponent.h"

class UMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UMeshComponent, UPrimitiveComponent)
public:
    /** Per-slot overrides; an empty entry falls back to the mesh asset's material. */
    TArray<UMaterialInterface*> OverrideMaterials;
    UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
    /** Sets a slot's override; ignored for a negative index. */
    void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;
    /** The material the asset gives a slot (null by default). */
    virtual UMaterialInterface* GetAssetMaterial(int32 /*ElementIndex*/) const { return nullptr; }
    /** The asset's local bounds; zero by default. */
    virtual FBoxSphereBounds GetLocalBounds() const { return FBoxSphereBounds(); }
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
    /** The asset's bounds box, scaled: meshes collide as boxes. */
    FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;
    FTransform GetCollisionShapeTransform() const override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;
};
