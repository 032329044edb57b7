#pragma once
// UQM_BlueprintLibrary: gives content read and write access to the engine's display gamma, which every
// portal render target copies as its target gamma when it is made.

#include "Kismet/BlueprintFunctionLibrary.h"

class UQM_BlueprintLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_CLASS(UQM_BlueprintLibrary, UBlueprintFunctionLibrary)
public:
    /** The engine's display gamma; 2.2 while no engine object exists. */
    static float GetGamma();
    /** Stores NewValue, unchecked, as the engine's display gamma; nothing without an engine object. */
    static void SetGamma(float NewValue);
};
