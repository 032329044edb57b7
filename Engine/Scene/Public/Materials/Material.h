#pragma once
// UMaterial: a base material asset with default parameter values.

#include "Materials/MaterialInterface.h"

class UMaterial : public UMaterialInterface
{
    DECLARE_CLASS(UMaterial, UMaterialInterface)
public:
    TMap<FName, float> ScalarParameterDefaults;
    TMap<FName, UObject*> TextureParameterDefaults;
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetTextureParameterValue(FName ParameterName, UObject*& OutValue) const override;
};
