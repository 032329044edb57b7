// The Blueprint library: content reads and sets the engine's display gamma, unchecked, and does
// nothing harmful while no engine object exists.
#include "Engine/Engine.h"
#include "Engine/TextureRenderTarget2D.h"
#include "PortalWorld.h"
#include "QM_BlueprintLibrary.h"
#include "UObject/Class.h"

namespace
{
// Restores the engine object and its display gamma when a test leaves.
struct FEngineGuard
{
    // Both values are captured at construction, so the guard has to be declared before a test
    // changes the gamma or clears GEngine.
    UEngine* Engine = GEngine;
    float Gamma = GEngine ? GEngine->DisplayGamma : 2.2f;
    ~FEngineGuard()
    {
        // The pointer goes back first, so the gamma is written to the saved object even when a
        // test leaves GEngine null.
        GEngine = Engine;
        if (GEngine)
            GEngine->DisplayGamma = Gamma;
    }
};
} // namespace

TEST(BlueprintLibraryTest, FunctionsAreStaticCallableNodesWithExecutionPins)
{
    const UClass* Class = UQM_BlueprintLibrary::StaticClass();
    ASSERT_TRUE(Class->IsChildOf(UBlueprintFunctionLibrary::StaticClass()));
    for (const char* Name : {"GetGamma", "SetGamma"})
    {
        const UFunction* Function = Class->FindFunctionByName(FName(Name));
        ASSERT_NE(Function, nullptr) << Name;
        EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Static)) << Name;
        EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable)) << Name;
        EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Final)) << Name;
        EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Public)) << Name;
        EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_BlueprintPure)) << Name << " must keep its pins";
    }
    // The whole array is compared, so an added or renamed parameter fails as well.
    EXPECT_EQ(Class->FindFunctionByName(FName("SetGamma"))->ParamNames, TArray<FName>{FName("NewValue")});
}

TEST(BlueprintLibraryTest, SetGammaStoresAnyValueUnchecked)
{
    ASSERT_NE(GEngine, nullptr);
    FEngineGuard Guard;
    // An ordinary value, zero, a negative and a large one: exact equality would expose clamping at
    // either end.
    for (float Value : {1.8f, 0.0f, -1.5f, 12.0f})
    {
        UQM_BlueprintLibrary::SetGamma(Value);
        EXPECT_EQ(GEngine->DisplayGamma, Value);
        EXPECT_EQ(UQM_BlueprintLibrary::GetGamma(), Value);
    }
}

TEST(BlueprintLibraryTest, WithoutAnEngineObjectGetGammaIsTheDefaultAndSetGammaDoesNothing)
{
    FEngineGuard Guard;
    // 1.6 differs from the 2.2 default and from the 3.0 passed below, so a stale read and a write
    // that reached the object would both show.
    GEngine->DisplayGamma = 1.6f;
    GEngine = nullptr;
    EXPECT_FLOAT_EQ(UQM_BlueprintLibrary::GetGamma(), 2.2f);
    UQM_BlueprintLibrary::SetGamma(3.0f);
    EXPECT_FLOAT_EQ(UQM_BlueprintLibrary::GetGamma(), 2.2f);
    // Put back by hand because the check below needs the object before the guard's destructor
    // runs.
    GEngine = Guard.Engine;
    EXPECT_FLOAT_EQ(GEngine->DisplayGamma, 1.6f) << "the engine object was not touched";
}

TEST(BlueprintLibraryTest, RenderTargetsKeepTheGammaTheyCopiedAtCreation)
{
    FEngineGuard Guard;
    FPortalWorld W;
    W.BeginPlay();
    AQM_PortalHub* Hub = W.Hub();
    ASSERT_NE(Hub, nullptr);
    UQM_BlueprintLibrary::SetGamma(1.9f);
    UTextureRenderTarget2D* Before = Hub->CreateOwnRenderTarget();
    UQM_BlueprintLibrary::SetGamma(2.6f);
    UTextureRenderTarget2D* After = Hub->CreateOwnRenderTarget();
    ASSERT_NE(Before, nullptr);
    ASSERT_NE(After, nullptr);
    // Read after the second SetGamma: a target that followed the engine's value would give 2.6
    // here.
    EXPECT_FLOAT_EQ(Before->TargetGamma, 1.9f);
    EXPECT_FLOAT_EQ(After->TargetGamma, 2.6f);
}
