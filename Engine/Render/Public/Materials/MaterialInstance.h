#pragma once
// UMaterialInstance: a material that overrides some parameters of a parent material and takes the
// others from it; the chain of parents ends at a UMaterial. A parameter nobody in the chain has is not
// found. Constant instances are assets, dynamic ones are made at run time.

#include "Engine/Texture.h"
#include "Materials/MaterialInterface.h"

class UMaterialInstance : public UMaterialInterface
{
    DECLARE_CLASS(UMaterialInstance, UMaterialInterface)
public:
    /** The material this one derives from; null leaves every parameter not set here unfound. */
    TObjectPtr<UMaterialInterface> Parent;
    /** Parameters set on this instance, by name. */
    TMap<FName, TObjectPtr<UTexture>> TextureParameterValues;
    TMap<FName, float> ScalarParameterValues;

    /** Own value first, then the parent chain's; false and OutValue untouched when none has it. */
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetTextureParameterValue(FName ParameterName, UObject*& OutValue) const override;
    /** The parent chain's base material; itself without a parent. */
    UMaterialInterface* GetBaseMaterial() override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;
};
