#pragma once
// The game's content, as the packaged game would load it: the plug-in's default portal assets and the
// demo maps. Assets are made on first load, like packages read from disk.

#include "CoreMinimal.h"

/** Registers the plug-in's five default assets under their paths (done once, at start-up). */
void RegisterPortalAssets();
