/*
 * Checks how render targets are made and how long they live, and how the engine object starts and
 * stops. The first test tries accepted and refused sizes and contexts, then follows one target
 * from its creation settings through a resource update to the destruction of its world. The second
 * stops and starts the global engine, so it records whether the engine was running and restores
 * that at the end.
 */
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Kismet/KismetRenderingLibrary.h"
#include "Modules/ModuleManager.h"
#include "Level.h"
#include "World.h"

#include <gtest/gtest.h>

namespace
{
// One size to try; bMade tells whether a target should come back rather than null.
struct FSizeCase
{
    int32 Width;
    int32 Height;
    bool bMade;
};
} // namespace

TEST(RenderTargetTest, CreateRenderTarget2DRefusesSizesBelowOneAndWorldlessContexts)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("TargetHall"));
    // Both sides must be at least 1: 1 x 1 passes, while a single 0 or -1 refuses the whole
    // target.
    const FSizeCase Cases[] = {
        {0, 256, false}, {256, 0, false}, {-1, 1, false}, {1, 1, true}, {1680, 1050, true}};
    for (const FSizeCase& Case : Cases)
    {
        UTextureRenderTarget2D* Target =
            UKismetRenderingLibrary::CreateRenderTarget2D(World, Case.Width, Case.Height);
        EXPECT_EQ(Target != nullptr, Case.bMade) << Case.Width << " x " << Case.Height;
    }
    EXPECT_EQ(UKismetRenderingLibrary::CreateRenderTarget2D(nullptr, 64, 64), nullptr);
    // A context that exists but leads to no world is refused just as null is.
    UObject* Worldless = NewObject<UTexture>();
    EXPECT_EQ(UKismetRenderingLibrary::CreateRenderTarget2D(Worldless, 64, 64), nullptr);
    Worldless->MarkAsGarbage();

    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(
        World, 1125, 703, RTF_RGBA8, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f), false, false);
    ASSERT_NE(Target, nullptr);
    EXPECT_EQ(Target->GetOuter(), World) << "the render target goes with its world";
    EXPECT_EQ(Target->SizeX, 1125);
    EXPECT_EQ(Target->SizeY, 703);
    EXPECT_EQ(Target->RenderTargetFormat, RTF_RGBA8);
    EXPECT_EQ(Target->ClearColor, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Target->bResourceValid);
    EXPECT_EQ(Target->ResourceUpdateCount, 1);
    EXPECT_EQ(Target->CaptureCount, 0);
    Target->UpdateResource();
    EXPECT_EQ(Target->ResourceUpdateCount, 2) << "every UpdateResource remakes the resource";

    // A weak pointer does not keep the target alive, so it can show that the target goes when its
    // world is destroyed.
    TWeakObjectPtr<UTextureRenderTarget2D> Weak(Target);
    World->DestroyWorld();
    EXPECT_EQ(Weak.Get(), nullptr);
}

TEST(RenderEngineLoopTest, EngineStartMakesGEngineAndLoadsModulesAndStopClearsThem)
{
    // Leave the engine as the test found it.
    const bool bWasRunning = IsEngineInitialized();
    // Start from a stopped engine, even when an earlier test left it running.
    ShutdownEngine();
    ASSERT_EQ(GEngine, nullptr) << "no engine object before InitEngine";
    InitEngine();
    ASSERT_NE(GEngine, nullptr);
    EXPECT_TRUE(IsEngineInitialized());
    EXPECT_FLOAT_EQ(GEngine->DisplayGamma, 2.2f);
    for (FName Module : FModuleManager::Get().GetRegisteredModuleNames())
        EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(Module)) << *Module.ToString();

    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("EngineHall"));
    EXPECT_EQ(GEngine->GetWorldFromContextObject(World), World);
    EXPECT_EQ(GEngine->GetWorldFromContextObject(World->PersistentLevel), World);
    EXPECT_EQ(GEngine->GetWorldFromContextObject(nullptr), nullptr);
    World->DestroyWorld();

    ShutdownEngine();
    EXPECT_EQ(GEngine, nullptr);
    EXPECT_FALSE(IsEngineInitialized());
    ShutdownEngine(); // a second stop does nothing
    if (bWasRunning)
        InitEngine();
}
