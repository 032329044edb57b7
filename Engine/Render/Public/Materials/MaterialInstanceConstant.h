#pragma once
// UMaterialInstanceConstant: a material instance asset, its overrides fixed in content.

#include "Materials/MaterialInstance.h"

class UMaterialInstanceConstant : public UMaterialInstance
{
    DECLARE_CLASS(UMaterialInstanceConstant, UMaterialInstance)
};
