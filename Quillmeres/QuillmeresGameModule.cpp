// The project's primary game module: no logic of its own. It names the project and registers itself.
#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, Quillmeres, "Quillmeres")
