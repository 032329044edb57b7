#pragma once
// USkeletalMesh: a skinned mesh asset with local bounds and material slots.

#include "CoreUObject.h"

class UMaterialInterface;

class USkeletalMesh : public UObject
{
    DECLARE_CLASS(USkeletalMesh, UObject)
public:
    FBoxSphereBounds ImportedBounds;
    TArray<UMaterialInterface*> Materials;
    void AddReferencedObjects(FReferenceCollector& Collector) override;

    FBoxSphereBounds GetBounds() const { return ImportedBounds; }
    void SetBounds(const FBoxSphereBounds& InBounds) { ImportedBounds = InBounds; }
    int32 GetNumMaterialSlots() const { return Materials.Num(); }
};
