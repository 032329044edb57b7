#pragma once
// UWorldSubsystem: per-world state of a higher module (net connections, render queues), made on demand
// with UWorld::GetOrAddSubsystem<T>() and freed with the world; nothing is process-wide.

#include "CoreUObject.h"

class UWorld;

class UWorldSubsystem : public UObject
{
    DECLARE_CLASS(UWorldSubsystem, UObject)
public:
    /** Called once, right after the world made the subsystem. */
    virtual void Initialize() {}
    /** Called once at DestroyWorld, after the actors ended play. */
    virtual void Deinitialize() {}
    UWorld* GetWorldRef() const { return GetWorld(); }
};
