#pragma once
// UStaticMesh: a mesh asset with local bounds and material slots.

#include "CoreUObject.h"

class UMaterialInterface;

class UStaticMesh : public UObject
{
    DECLARE_CLASS(UStaticMesh, UObject)
public:
    /** Bounds in the mesh's own space. */
    FBoxSphereBounds ExtendedBounds;
    /** One material per slot (entries may be null). */
    TArray<UMaterialInterface*> StaticMaterials;

    FBoxSphereBounds GetBounds() const { return ExtendedBounds; }
    FBox GetBoundingBox() const { return ExtendedBounds.GetBox(); }
    void SetBounds(const FBoxSphereBounds& InBounds) { ExtendedBounds = InBounds; }
    int32 GetNumMaterialSlots() const { return StaticMaterials.Num(); }
    /** The slot's material; null for an empty or missing slot. */
    UMaterialInterface* GetMaterial(int32 Index) const;
    void AddReferencedObjects(FReferenceCollector& Collector) override;
};
