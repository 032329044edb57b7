/*
 * Looks up a mesh's material by index, null when out of range; the two parameter getters return
 * false and leave their output untouched.
 */
#include "Materials/MaterialInterface.h"
#include "StaticMesh.h"

UMaterialInterface* UStaticMesh::GetMaterial(int32 Index) const
{
    return StaticMaterials.IsValidIndex(Index) ? StaticMaterials[Index] : nullptr;
}

bool UMaterialInterface::GetScalarParameterValue(FName /*ParameterName*/, float& /*OutValue*/) const
{
    return false;
}

bool UMaterialInterface::GetTextureParameterValue(FName /*ParameterName*/, UObject*& /*OutValue*/) const
{
    return false;
}
