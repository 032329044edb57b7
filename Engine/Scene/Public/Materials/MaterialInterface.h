#pragma once
// UMaterialInterface: the base of material assets and instances; parameters are looked up by name.

#include "CoreUObject.h"

class UTexture;

class UMaterialInterface : public UObject
{
    DECLARE_CLASS(UMaterialInterface, UObject)
public:
    /** The scalar parameter's value; false (OutValue untouched) when there is none. */
    virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
    /** The texture parameter's value; false (OutValue untouched) when there is none. */
    virtual bool GetTextureParameterValue(FName ParameterName, UObject*& OutValue) const;
    /** The material this one derives from; itself for a base material. */
    virtual UMaterialInterface* GetBaseMaterial() { return this; }
};
