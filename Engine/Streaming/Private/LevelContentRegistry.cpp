/*
 * Keeps a table from level package names to the functions that fill those levels, shared by
 * registration and lookup.
 */
#include "Engine/LevelContentRegistry.h"

namespace
{
// The one process-wide table of the module: content, the same for every machine of the process.
TMap<FString, FLevelContentRegistry::FFillLevel>& Registry()
{
    static TMap<FString, FLevelContentRegistry::FFillLevel> Assets;
    return Assets;
}
} // namespace

void FLevelContentRegistry::RegisterLevelAsset(const FString& PackageName, FFillLevel Fill)
{
    checkf(!PackageName.IsEmpty(), "RegisterLevelAsset needs a long package name, e.g. \"/Game/Maps/Cave\".");
    // A null Fill is stored as a do-nothing function, so an entry that is found can be called
    // without a test.
    Registry().Add(PackageName, Fill ? std::move(Fill) : FFillLevel([](UWorld*, ULevel*) {}));
}

void FLevelContentRegistry::UnregisterLevelAsset(const FString& PackageName)
{
    Registry().Remove(PackageName);
}

bool FLevelContentRegistry::IsLevelAssetRegistered(const FString& PackageName)
{
    return Registry().Contains(PackageName);
}

// Points into the table, null when unregistered; do not keep it across a later register or
// unregister, which may move or free the entry.
const FLevelContentRegistry::FFillLevel* FLevelContentRegistry::FindLevelAsset(const FString& PackageName)
{
    return Registry().Find(PackageName);
}
