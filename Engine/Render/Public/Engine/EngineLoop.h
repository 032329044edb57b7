#pragma once
// Engine start and stop, as the game executable and the test program do them.
//   InitEngine();        // reflection packages, GEngine, then every statically linked module
//   ...make worlds, tick them...
//   ShutdownEngine();    // modules down in reverse order, GEngine gone
// Call InitEngine once per ShutdownEngine; worlds may be made before or after.

/** Processes the compiled-in registration records, makes GEngine and loads every registered module.
 *  Calling it while the engine runs is a programmer error. */
void InitEngine();

/** Shuts the loaded modules down in reverse load order and frees GEngine; nothing when not started. */
void ShutdownEngine();

/** True between InitEngine() and ShutdownEngine(). */
bool IsEngineInitialized();
