#pragma once
// ULevelStreamingDynamic: a streaming level made at run time (a level instance), as opposed to one
// placed in a map. It streams exactly as ULevelStreaming does.
//   bool bOk = false;
//   ULevelStreamingDynamic* L = ULevelStreamingDynamic::LoadLevelInstance(World, "/Game/Maps/Cave", Loc, Rot,
//   bOk);
//   // L loads and shows over the next frames; its events are bound by name as on any streaming level.

#include "Engine/LevelStreaming.h"

class ULevelStreamingDynamic : public ULevelStreaming
{
    DECLARE_CLASS(ULevelStreamingDynamic, ULevelStreaming)
public:
    /** Adds a new instance of the level asset LevelName ("/Game/Maps/Cave") to the world of
     *  WorldContextObject at Location and Rotation, asked loaded and visible. Its package is
     *  OptionalLevelNameOverride, else "<LevelName>_LevelInstance_<N>" (N counts per world from 1).
     *  Null with bOutSuccess false when there is no world or the asset is not registered. */
    static ULevelStreamingDynamic* LoadLevelInstance(UObject* WorldContextObject, const FString& LevelName,
                                                     const FVector& Location, const FRotator& Rotation,
                                                     bool& bOutSuccess,
                                                     const FString& OptionalLevelNameOverride = FString());
};
