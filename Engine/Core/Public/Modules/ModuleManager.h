#pragma once
// FModuleManager: the registry of statically linked modules and the owner of the loaded module objects.
//   IMPLEMENT_MODULE(FDefaultModuleImpl, Quillmere)              // registers "Quillmere" at static init
//   FModuleManager::Get().LoadModulesForEnabledPlugins();        // makes and starts every registered module
//   FModuleManager::Get().ShutdownAll();                          // shuts them down in reverse load order
// Registration runs from static initialisers in any order across files; within a file it follows the
// source order. The process-wide manager is made on first use and never destroyed.

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Delegates/MulticastDelegate.h"
#include "Modules/ModuleInterface.h"
#include "NameTypes.h"

#include <functional>
#include <memory>

/** A module with no start-up or shut-down code of its own. */
class FDefaultModuleImpl : public IModuleInterface
{
};

/** A game module with no start-up or shut-down code of its own. */
class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
    bool IsGameModule() const override { return true; }
};

enum class EModuleChangeReason : uint8
{
    ModuleRegistered,
    ModuleLoaded,
    ModuleUnloaded,
};

DECLARE_MULTICAST_DELEGATE_TwoParams(FModulesChangedEvent, FName, EModuleChangeReason);

class FModuleManager
{
public:
    using FModuleFactory = std::function<std::unique_ptr<IModuleInterface>()>;

    /** The process-wide manager, safe to use from static initialisers and destructors. */
    static FModuleManager& Get();

    /** A manager of its own, apart from the process-wide one (tests use it). */
    FModuleManager() = default;
    /** Shuts down the modules still loaded. */
    ~FModuleManager();
    FModuleManager(const FModuleManager&) = delete;
    FModuleManager& operator=(const FModuleManager&) = delete;

    /** Records a module that Factory makes when loaded; registering a name twice is a programmer error. */
    void RegisterStaticallyLinkedModule(FName ModuleName, FModuleFactory Factory);

    /** Makes and starts the module on first call, then returns the same object; null when not registered. */
    IModuleInterface* LoadModule(FName ModuleName);
    /** LoadModule that asserts when the module is not registered. */
    template <typename ModuleType>
    ModuleType& LoadModuleChecked(FName ModuleName)
    {
        IModuleInterface* Module = LoadModule(ModuleName);
        checkf(Module, "Module is not registered: is its IMPLEMENT_MODULE compiled into this program?");
        return static_cast<ModuleType&>(*Module);
    }
    /** Loads every registered module not loaded yet, in registration order. */
    void LoadModulesForEnabledPlugins();

    bool IsModuleLoaded(FName ModuleName) const { return GetModule(ModuleName) != nullptr; }
    /** The loaded module object, or null when the module is not loaded (or not registered). */
    IModuleInterface* GetModule(FName ModuleName) const;
    template <typename ModuleType>
    ModuleType& GetModuleChecked(FName ModuleName) const
    {
        IModuleInterface* Module = GetModule(ModuleName);
        checkf(Module, "Module is not loaded: call LoadModule first.");
        return static_cast<ModuleType&>(*Module);
    }

    /** Names of every registered module, in registration order, loaded or not. */
    TArray<FName> GetRegisteredModuleNames() const;

    /** Shuts down and destroys every loaded module in reverse load order; registrations stay, so a
     *  module can be loaded again. */
    void ShutdownAll();

    /** Raised after a module is registered, loaded (after StartupModule) or unloaded. */
    FModulesChangedEvent& OnModulesChanged() { return ModulesChanged; }

private:
    struct FModuleRecord
    {
        FName Name;
        FModuleFactory Factory;
        std::unique_ptr<IModuleInterface> Module; // set while loaded
    };

    FModuleRecord* FindRecord(FName ModuleName) const;

    // Stable records: a module may load or register others from its StartupModule.
    TArray<std::unique_ptr<FModuleRecord>> Records; // registration order
    TArray<FName> LoadOrder;                        // loaded modules, in the order their start-up finished
    FModulesChangedEvent ModulesChanged;
};

namespace QM::Modules
{
template <typename ModuleClass>
FModuleManager::FModuleFactory MakeModuleFactory()
{
    return [] { return std::unique_ptr<IModuleInterface>(new ModuleClass()); };
}

/** What the primary game module does at static init: set the project name, then register the module. */
void RegisterPrimaryGameModule(FModuleManager& Manager, FName ModuleName, const TCHAR* ProjectName,
                               FModuleManager::FModuleFactory Factory);

template <typename ModuleClass>
struct TStaticallyLinkedModuleRegistrant
{
    explicit TStaticallyLinkedModuleRegistrant(const TCHAR* ModuleName)
    {
        FModuleManager::Get().RegisterStaticallyLinkedModule(FName(ModuleName),
                                                             MakeModuleFactory<ModuleClass>());
    }
};

template <typename ModuleClass>
struct TPrimaryGameModuleRegistrant
{
    TPrimaryGameModuleRegistrant(const TCHAR* ModuleName, const TCHAR* ProjectName)
    {
        RegisterPrimaryGameModule(FModuleManager::Get(), FName(ModuleName), ProjectName,
                                  MakeModuleFactory<ModuleClass>());
    }
};
} // namespace QM::Modules

// Registers a statically linked module at static initialisation. The marker function turns a second
// module of the same name into a link error.
#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                        \
    void QMModuleMarker_##ModuleName() {}                                                                    \
    static ::QM::Modules::TStaticallyLinkedModuleRegistrant<ModuleImplClass>                                 \
        QMModuleRegistrant_##ModuleName(TEXT(#ModuleName));

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

// The project's primary game module: sets the engine's project name to GameName, then registers itself.
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName)                                 \
    void QMModuleMarker_##ModuleName() {}                                                                    \
    static ::QM::Modules::TPrimaryGameModuleRegistrant<ModuleImplClass> QMModuleRegistrant_##ModuleName(     \
        TEXT(#ModuleName), GameName);
