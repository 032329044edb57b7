/*
 * Implements the reflected class UBlueprintFunctionLibrary in package /Script/Engine, without any
 * method bodies.
 */
#include "Kismet/BlueprintFunctionLibrary.h"

IMPLEMENT_CLASS(UBlueprintFunctionLibrary, "/Script/Engine")
