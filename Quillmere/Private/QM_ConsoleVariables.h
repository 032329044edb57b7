#pragma once
// Console variables the plug-in reads.
#include "HAL/IConsoleManager.h"

/** "qmp.UseLocalProjectionData": portal captures take the local player's projection matrix. */
extern TAutoConsoleVariable<bool> CVarUseLocalProjectionData;
