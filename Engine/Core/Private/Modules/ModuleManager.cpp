#include "Modules/ModuleManager.h"
#include "Misc/App.h"

FModuleManager& FModuleManager::Get()
{
    // Never deleted: modules register from static initialisers in any translation unit.
    static FModuleManager* const Manager = new FModuleManager();
    return *Manager;
}

FModuleManager::~FModuleManager()
{
    ShutdownAll();
}

FModuleManager::FModuleRecord* FModuleManager::FindRecord(FName ModuleName) const
{
    for (const std::unique_ptr<FModuleRecord>& Record : Records)
    {
        if (Record->Name == ModuleName)
            return Record.get();
    }
    return nullptr;
}

void FModuleManager::RegisterStaticallyLinkedModule(FName ModuleName, FModuleFactory Factory)
{
    checkf(!ModuleName.IsNone(), "A module needs a name.");
    checkf(Factory, "A module needs a factory that makes its module object.");
    checkf(!FindRecord(ModuleName), "Module registered twice: give each IMPLEMENT_MODULE its own name.");
    Records.Add(std::make_unique<FModuleRecord>(FModuleRecord{ModuleName, std::move(Factory), nullptr}));
    ModulesChanged.Broadcast(ModuleName, EModuleChangeReason::ModuleRegistered);
}

IModuleInterface* FModuleManager::LoadModule(FName ModuleName)
{
    FModuleRecord* Record = FindRecord(ModuleName);
    if (!Record)
        return nullptr;
    if (Record->Module)
        return Record->Module.get();
    Record->Module = Record->Factory();
    checkf(Record->Module, "A module factory returned no module object.");
    // The object is stored before StartupModule, so a module that asks for itself while starting gets
    // itself; the load order is taken after it, so modules it loads while starting shut down after it.
    IModuleInterface* Module = Record->Module.get();
    Module->StartupModule();
    LoadOrder.Add(ModuleName);
    ModulesChanged.Broadcast(ModuleName, EModuleChangeReason::ModuleLoaded);
    return Module;
}

void FModuleManager::LoadModulesForEnabledPlugins()
{
    // By index: a starting module may register more, which are loaded too.
    for (int32 Index = 0; Index < Records.Num(); ++Index)
        LoadModule(Records[Index]->Name);
}

IModuleInterface* FModuleManager::GetModule(FName ModuleName) const
{
    const FModuleRecord* Record = FindRecord(ModuleName);
    return Record ? Record->Module.get() : nullptr;
}

TArray<FName> FModuleManager::GetRegisteredModuleNames() const
{
    TArray<FName> Names;
    for (const std::unique_ptr<FModuleRecord>& Record : Records)
        Names.Add(Record->Name);
    return Names;
}

void FModuleManager::ShutdownAll()
{
    while (!LoadOrder.IsEmpty())
    {
        const FName ModuleName = LoadOrder.Pop();
        FModuleRecord* Record = FindRecord(ModuleName);
        std::unique_ptr<IModuleInterface> Module = std::move(Record->Module);
        Module->ShutdownModule();
        Module.reset();
        ModulesChanged.Broadcast(ModuleName, EModuleChangeReason::ModuleUnloaded);
    }
}

namespace QM::Modules
{
void RegisterPrimaryGameModule(FModuleManager& Manager, FName ModuleName, const TCHAR* ProjectName,
                               FModuleManager::FModuleFactory Factory)
{
    // The project name comes first: whatever reacts to the registration already sees the game's name.
    FApp::SetProjectName(ProjectName);
    Manager.RegisterStaticallyLinkedModule(ModuleName, std::move(Factory));
}
} // namespace QM::Modules
