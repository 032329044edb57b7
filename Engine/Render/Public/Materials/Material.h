#pragma once
// UMaterial: a material asset. Its parameters are named defaults that instances may override.
//   UMaterial* M = NewObject<UMaterial>(CreatePackage("/Game/M_Portal"), nullptr, FName("M_Portal"));
//   M->ScalarParameterValues.Add(FName("Opacity"), 1.0f);
//   UMaterialInstanceDynamic::Create(M, Outer)->GetScalarParameterValue(FName("Opacity"));   // 1.0

#include "Engine/Texture.h"
#include "Materials/MaterialInterface.h"

class UMaterial : public UMaterialInterface
{
    DECLARE_CLASS(UMaterial, UMaterialInterface)
public:
    /** The material's texture parameters with their defaults (null is a valid default), by name. */
    TMap<FName, TObjectPtr<UTexture>> TextureParameterValues;
    /** The material's scalar parameters with their defaults, by name. */
    TMap<FName, float> ScalarParameterValues;

    /** The default of Name; false and OutValue untouched when the material has no such parameter. */
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    bool GetTextureParameterValue(FName ParameterName, UObject*& OutValue) const override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;
};
