#pragma once
// UMaterialInstanceConstant: a material asset that overrides some parameters of its parent.

#include "Materials/MaterialInterface.h"

class UMaterialInstanceConstant : public UMaterialInterface
{
    DECLARE_CLASS(UMaterialInstanceConstant, UMaterialInterface)
public:
    TObjectPtr<UMaterialInterface> Parent;
    TMap<FName, float> ScalarParameterValues;
    TMap<FName, UObject*> TextureParameterValues;
    /** Own value first, then the parent's. */
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetTextureParameterValue(FName ParameterName, UObject*& OutValue) const override;
    UMaterialInterface* GetBaseMaterial() override;
};
