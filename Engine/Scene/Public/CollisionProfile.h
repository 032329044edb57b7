#pragma once
// Named collision presets: a collision-enabled mode, an object type and a response per channel.
//   Mesh->SetCollisionProfileName(TEXT("BlockAll"));   // looks the preset up here

#include "EngineTypes.h"

struct FCollisionProfileTemplate
{
    FName Name;
    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::NoCollision;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer Responses;
};

namespace QM::CollisionProfile
{
/** The preset named Name (letter case ignored), or null when there is none ("Custom" has none). */
const FCollisionProfileTemplate* Find(FName Name);
/** Every preset, in a fixed order. */
const TArray<FCollisionProfileTemplate>& All();
} // namespace QM::CollisionProfile
