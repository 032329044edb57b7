#pragma once
// The console variables that the engine itself registers when the console manager is made.

class IConsoleManager;

namespace QM::Console
{
/** Registers the engine's own variables (r.SetRes, ...) on InManager; called once by its constructor. */
void RegisterEngineConsoleVariables(IConsoleManager& InManager);
} // namespace QM::Console
