#pragma once
// IModuleInterface: the object a module hands the module manager; the manager starts it when the module
// loads and shuts it down before the module goes.
//   class FPortalModule : public IModuleInterface { void StartupModule() override { ... } };
//   IMPLEMENT_MODULE(FPortalModule, Portal)                      // in one .cpp of the module

#include "CoreTypes.h"

class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;

    /** Called once, right after the module object is made by LoadModule. */
    virtual void StartupModule() {}
    /** Called once before the module object is destroyed (ShutdownAll); not called if never loaded. */
    virtual void ShutdownModule() {}
    /** True for modules that hold game code rather than engine or plug-in code. */
    virtual bool IsGameModule() const { return false; }
};
