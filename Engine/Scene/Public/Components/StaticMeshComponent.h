#pragma once
// UStaticMeshComponent: draws a UStaticMesh asset and collides as the asset's scaled bounds box.

#include "Components/MeshComponent.h"

class UStaticMesh;

class UStaticMeshComponent : public UMeshComponent
{
    DECLARE_CLASS(UStaticMeshComponent, UMeshComponent)
public:
    UStaticMeshComponent();
    /** Sets the asset; false when it is already the asset. Updates bounds and overlaps. */
    virtual bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh; }
    int32 GetNumMaterials() const override;
    UMaterialInterface* GetAssetMaterial(int32 ElementIndex) const override;
    FBoxSphereBounds GetLocalBounds() const override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;

private:
    TObjectPtr<UStaticMesh> StaticMesh;
};
