#pragma once
// Base of Blueprint function libraries: classes that only hold static Blueprint-callable functions.

#include "CoreUObject.h"

class UBlueprintFunctionLibrary : public UObject
{
    DECLARE_CLASS(UBlueprintFunctionLibrary, UObject)
};
