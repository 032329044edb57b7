#pragma once
// ULevel: a collection of actors. The persistent level lives inside its world; a streamed level lives in
// its own package and joins a world with UWorld::AddLevelToWorld.

#include "CoreUObject.h"

class AActor;
class UWorld;

class ULevel : public UObject
{
    DECLARE_CLASS(ULevel, UObject)
public:
    /** Actors of this level in spawn order; destroyed actors leave the list at once. */
    TArray<AActor*> Actors;
    /** The world the level belongs to (set at creation for the persistent level, by the streaming code
     *  for a streamed one); null until then. */
    UWorld* OwningWorld = nullptr;
    /** True while the level's actors are in play in OwningWorld (always for the persistent level). */
    bool bIsVisible = false;
    /** Offset the streaming code places the level's actors by. */
    FTransform LevelTransform;
    /** The level's ALevelBounds actor (set when one is constructed in the level); null when it has none. */
    TWeakObjectPtr<AActor> LevelBoundsActor;

    UWorld* GetWorld() const override { return OwningWorld; }
    void AddReferencedObjects(FReferenceCollector& Collector) override;
    bool IsPersistentLevel() const;

private:
    friend class UWorld;
    /** Where a world's level list held this level when last asked; checked before use. */
    mutable int32 WorldIndexHint = INDEX_NONE;
};
