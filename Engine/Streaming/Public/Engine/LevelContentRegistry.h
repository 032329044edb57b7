#pragma once
// FLevelContentRegistry: level assets as content. A long package name maps to a function that fills a
// streamed level with its actors when the package is "loaded".
//   FLevelContentRegistry::RegisterLevelAsset("/Game/Maps/Cave", [](UWorld* World, ULevel* Level) {
//       FActorSpawnParameters P; P.OverrideLevel = Level; World->SpawnActor<ARock>(FVector(0), FRotator(0),
//       P); });
//   Streaming->PackageNameToLoad = FName("/Game/Maps/Cave");   // the streaming code calls the fill
// Process-wide, like asset factories: every machine of a networked game loads the same content.

#include "CoreUObject.h"

#include <functional>

class ULevel;
class UWorld;

class FLevelContentRegistry
{
public:
    /** Spawns the level's actors into InLevel (through InWorld, with FActorSpawnParameters::OverrideLevel);
     *  the level's LevelTransform places them. */
    using FFillLevel = std::function<void(UWorld* InWorld, ULevel* InLevel)>;

    /** Registers (or replaces) the content of the level package PackageName ("/Game/Maps/Cave"; letter
     *  case ignored). A null Fill registers an empty level. */
    static void RegisterLevelAsset(const FString& PackageName, FFillLevel Fill);
    /** Forgets the package; loads of it fail from now on. Does nothing for an unknown name. */
    static void UnregisterLevelAsset(const FString& PackageName);
    static bool IsLevelAssetRegistered(const FString& PackageName);
    /** The fill of PackageName, or null when it is not registered. Valid until the next registration. */
    static const FFillLevel* FindLevelAsset(const FString& PackageName);
};
