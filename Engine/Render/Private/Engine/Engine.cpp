/*
 * Keeps the one engine object in GEngine, and that pointer doubles as the running flag: InitEngine
 * sets it, ShutdownEngine clears it and IsEngineInitialized tests it. World lookups from a context
 * object are handed on to UWorld.
 */
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Modules/ModuleManager.h"
#include "World.h"

UEngine* GEngine = nullptr;

IMPLEMENT_CLASS(UEngine, "/Script/Engine",
                [](FClassBuilder& B) {
                    B.Property("DisplayGamma", &UEngine::DisplayGamma,
                               CPF_EditAnywhere_BlueprintReadWrite | CPF_Config);
                })

static FRegisterCompiledInInfo GEngineRecord("/Script/Engine", "Engine.h",
                                             [](FCompiledInTypes& T) { T.Class<UEngine>(); });

UWorld* UEngine::FindWorldFromContextObject(const UObject* Object)
{
    return UWorld::GetWorldFromContextObject(Object);
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const
{
    UWorld* World = FindWorldFromContextObject(Object);
    // Null passes in every mode but Assert, so a caller using another mode must test the result.
    checkf(World || ErrorMode != EGetWorldErrorMode::Assert,
           "GetWorldFromContextObject: the context object is in no world; pass an actor, a component or a "
           "world.");
    return World;
}

void InitEngine()
{
    checkf(!GEngine, "InitEngine: the engine is already running; call ShutdownEngine first.");
    // Reflection first, so the engine object and the modules find every compiled-in type.
    ProcessNewlyLoadedObjects();
    // Set before the plugin modules load, so that their startup code can already reach GEngine.
    GEngine = NewObject<UEngine>(GetTransientPackage(), nullptr, FName("GameEngine"), RF_Standalone);
    FModuleManager::Get().LoadModulesForEnabledPlugins();
}

void ShutdownEngine()
{
    // A second shutdown, or one without a start, does nothing.
    if (!GEngine)
        return;
    // Modules shut down while GEngine still points to the engine object; clearing it first would
    // leave their shutdown code with null.
    FModuleManager::Get().ShutdownAll();
    GEngine->MarkAsGarbage();
    GEngine = nullptr;
}

bool IsEngineInitialized()
{
    return GEngine != nullptr;
}
