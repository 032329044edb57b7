#pragma once
// Engine-level helpers that need no engine object.

#include "World.h"

/** The world of a context object (actor, component, world, ...); null quietly for null or world-less. */
inline UWorld* GetWorldFromContextObject(const UObject* Context)
{
    return UWorld::GetWorldFromContextObject(Context);
}
