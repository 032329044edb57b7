// Portal render targets: their size from the hub's override or the system resolution and the quality
// step, their settings, and who makes and holds them (hub, network component, a portal of its own).
#include "Components/SceneCaptureComponent2D.h"
#include "Engine/Engine.h"
#include "Engine/TextureRenderTarget2D.h"
#include "HAL/IConsoleManager.h"
#include "HAL/SystemResolution.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "PortalWorld.h"
#include "QM_PortalNetPlayerComponent.h"
#include "Quillmere.h"

namespace
{
// Sets the system resolution through its console line and puts the previous one back afterwards.
struct FSystemResolutionGuard
{
    // Default member initialisers run before the constructor body, so X and Y hold the old
    // resolution by the time the console line replaces it.
    int32 X = FSystemResolution::ResX;
    int32 Y = FSystemResolution::ResY;
    explicit FSystemResolutionGuard(const char* Line)
    {
        EXPECT_TRUE(IConsoleManager::Get().ProcessConsoleLine(FString(Line)));
    }
    ~FSystemResolutionGuard()
    {
        // Restoring in the destructor also covers a test that an ASSERT leaves early, so later
        // tests don't inherit the changed resolution.
        IConsoleManager::Get().ProcessConsoleLine(FString::Printf("r.SetRes %dx%d", X, Y));
    }
};

struct FSizeCase
{
    EQM_RTQuality Quality;
    int32 Width;
    int32 Height;
    // Compared exactly with the hub's RenderTargetScale, so it has to be written as the same float
    // literal as the step, not as a rounded quotient of the sizes.
    float Scale;
};

// A playing standalone world and its hub.
struct FHubWorld
{
    FPortalWorld W;
    AQM_PortalHub* Hub = nullptr;
    explicit FHubWorld(ENetMode Mode = NM_Standalone) : W(Mode)
    {
        // The hub is spawned before play starts, so its own begin play runs inside W.BeginPlay().
        // On a standalone world that already makes the shared target, before the test body gets to
        // change any hub setting.
        W.World->SpawnActor<AQM_PortalHub>();
        W.BeginPlay();
        Hub = W.Hub();
    }
};

// Takes the quality as an argument, where CreateOwnRenderTarget reads it from the hub. The last
// argument is written as well as read: the hub's RenderTargetScale holds the scale of this request
// afterwards, whether or not a target comes back.
UTextureRenderTarget2D* Make(AQM_PortalHub* Hub, EQM_RTQuality Quality)
{
    return CreatePortalRenderTarget(Hub, Hub, Quality, Hub->RenderTextureFormat, Hub->RenderTargetScale);
}
} // namespace

TEST(PortalRenderTargetTest, SizeFollowsTheOverrideResolutionAndQuality)
{
    FHubWorld H;
    H.Hub->bUseOverrideRenderTextureResolution = true;
    H.Hub->OverrideRenderTextureResolution = FVector2D(1680.0, 1050.0);
    // Each side is the override times the scale with the fraction dropped, not rounded: at High,
    // 1680 * 0.67 = 1125.6 gives 1125 and 1050 * 0.67 = 703.5 gives 703.
    const FSizeCase Cases[] = {
        {EQM_RTQuality::Low, 840, 525, 0.5f},     {EQM_RTQuality::Medium, 991, 619, 0.59f},
        {EQM_RTQuality::High, 1125, 703, 0.67f},  {EQM_RTQuality::VeryHigh, 1293, 808, 0.77f},
        {EQM_RTQuality::Ultra, 1680, 1050, 1.0f},
    };
    for (const FSizeCase& Case : Cases)
    {
        H.Hub->RenderTextureQuality = Case.Quality;
        const UTextureRenderTarget2D* Target = H.Hub->CreateOwnRenderTarget();
        ASSERT_NE(Target, nullptr) << int(Case.Quality);
        EXPECT_EQ(Target->SizeX, Case.Width) << int(Case.Quality);
        EXPECT_EQ(Target->SizeY, Case.Height) << int(Case.Quality);
        EXPECT_EQ(H.Hub->RenderTargetScale, Case.Scale) << "the hub remembers the last scale";
    }
}

TEST(PortalRenderTargetTest, WithoutTheOverrideSizeFollowsTheSystemResolution)
{
    // Declared before the hub's world, so the resolution is in force when that world begins play
    // and goes back only after the world is gone.
    FSystemResolutionGuard Resolution("r.SetRes 1920x1080");
    FHubWorld H;
    H.Hub->OverrideRenderTextureResolution = FVector2D(100.0, 100.0); // ignored while the override is off
    // Again the fraction is dropped: 1920 * 0.67 = 1286.4 gives 1286 and 1080 * 0.67 = 723.6 gives
    // 723. Had the override been used, High would give 67x67.
    const FSizeCase Cases[] = {{EQM_RTQuality::High, 1286, 723, 0.67f}, {EQM_RTQuality::Low, 960, 540, 0.5f}};
    for (const FSizeCase& Case : Cases)
    {
        const UTextureRenderTarget2D* Target = Make(H.Hub, Case.Quality);
        ASSERT_NE(Target, nullptr);
        EXPECT_EQ(Target->SizeX, Case.Width);
        EXPECT_EQ(Target->SizeY, Case.Height);
    }
}

TEST(PortalRenderTargetTest, SizesBelowOneAndContextsWithoutAWorldGiveNone)
{
    FHubWorld H;
    H.Hub->bUseOverrideRenderTextureResolution = true;
    // At Low these scale to 0x0, 0x0, 1x0 and 0x400, so one side below a whole pixel is enough to
    // refuse the target, however long the other side is.
    const FVector2D Sizes[] = {{0.0, 0.0}, {1.0, 1.0}, {2.0, 1.0}, {1.0, 800.0}};
    for (const FVector2D& Size : Sizes)
    {
        H.Hub->OverrideRenderTextureResolution = Size;
        EXPECT_EQ(Make(H.Hub, EQM_RTQuality::Low), nullptr) << Size.X << "x" << Size.Y;
        EXPECT_EQ(H.Hub->RenderTargetScale, 0.5f) << "the scale is taken even when nothing is made";
    }
    H.Hub->OverrideRenderTextureResolution = FVector2D(2.0, 2.0);
    EXPECT_NE(Make(H.Hub, EQM_RTQuality::Low), nullptr) << "1x1 is the smallest target";

    float Scale = 0.0f;
    // The override is still 2x2, which at Ultra's scale of 1 would be large enough, so it is the
    // first argument's lack of a world that gives null here. Scale starts at 0 to show that it is
    // written all the same.
    EXPECT_EQ(
        CreatePortalRenderTarget(GetTransientPackage(), H.Hub, EQM_RTQuality::Ultra, RTF_RGBA16f, Scale),
        nullptr);
    EXPECT_EQ(Scale, 1.0f);
    // With neither a context nor a hub the call must still return null instead of dereferencing
    // either.
    EXPECT_EQ(CreatePortalRenderTarget(nullptr, nullptr, EQM_RTQuality::Ultra, RTF_RGBA16f, Scale), nullptr);
}

TEST(PortalRenderTargetTest, AQualityOutsideTheStepsKeepsThePreviousScale)
{
    FHubWorld H;
    H.Hub->bUseOverrideRenderTextureResolution = true;
    H.Hub->OverrideRenderTextureResolution = FVector2D(1000.0, 1000.0);
    // Begin play has already made the shared target and so has been through the scale once.
    // Setting it here gives the first request a known value to keep.
    H.Hub->RenderTargetScale = 0.67f; // as on a fresh hub
    // No quality step has this value, so no scale is chosen and the one passed in is used
    // unchanged: 1000 * 0.67 gives 670.
    const auto Invalid = static_cast<EQM_RTQuality>(9);
    const UTextureRenderTarget2D* Fresh = Make(H.Hub, Invalid);
    ASSERT_NE(Fresh, nullptr);
    EXPECT_EQ(H.Hub->RenderTargetScale, 0.67f);
    EXPECT_EQ(Fresh->SizeX, 670);

    // Only the scale this leaves behind matters, so the target is dropped. The same invalid
    // quality now gives 1000 * 0.5 = 500, which shows that its size depends on the request before
    // it.
    Make(H.Hub, EQM_RTQuality::Low);
    const UTextureRenderTarget2D* AfterLow = Make(H.Hub, Invalid);
    ASSERT_NE(AfterLow, nullptr);
    EXPECT_EQ(H.Hub->RenderTargetScale, 0.5f);
    EXPECT_EQ(AfterLow->SizeX, 500);
}

TEST(PortalRenderTargetTest, SettingsFormatAndGammaAtCreation)
{
    FHubWorld H;
    UEngine* Engine = GEngine;
    // DisplayGamma belongs to the global engine object, which outlives this test, so the old value
    // is kept to be put back.
    const float Gamma = Engine->DisplayGamma;

    Engine->DisplayGamma = 1.7f;
    UTextureRenderTarget2D* Target = H.Hub->CreateOwnRenderTarget();
    ASSERT_NE(Target, nullptr);
    // Changed after creation on purpose: a target that read the engine's gamma later would show
    // 2.4 instead of 1.7.
    Engine->DisplayGamma = 2.4f;
    EXPECT_EQ(Target->RenderTargetFormat, RTF_RGBA16f);
    EXPECT_EQ(Target->ClearColor, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(Target->bAutoGenerateMips);
    EXPECT_FALSE(Target->bCanCreateUAV);
    EXPECT_EQ(Target->AddressX, TA_Clamp);
    EXPECT_EQ(Target->AddressY, TA_Clamp);
    EXPECT_EQ(Target->Filter, TF_Bilinear);
    EXPECT_FLOAT_EQ(Target->TargetGamma, 1.7f) << "copied at creation, not followed";

    H.Hub->RenderTextureFormat = RTF_RGBA8;
    // Without an engine there is no display gamma to copy, and creation must fall back to 2.2
    // instead of reading through the null pointer.
    GEngine = nullptr;
    UTextureRenderTarget2D* WithoutEngine = H.Hub->CreateOwnRenderTarget();
    // The engine and its gamma are put back before the next ASSERT, which returns from the test at
    // once on failure and would otherwise leave GEngine null for the tests that follow.
    GEngine = Engine;
    Engine->DisplayGamma = Gamma;
    ASSERT_NE(WithoutEngine, nullptr);
    EXPECT_FLOAT_EQ(WithoutEngine->TargetGamma, 2.2f);
    EXPECT_EQ(WithoutEngine->RenderTargetFormat, RTF_RGBA8);
}

TEST(PortalRenderTargetTest, HubSharesOneTargetAndMakesANewOneForEachOwnRequest)
{
    FHubWorld H;
    UTextureRenderTarget2D* Shared = H.Hub->SharedRenderTarget;
    ASSERT_NE(Shared, nullptr) << "a standalone hub makes the shared target as it begins play";
    // Asked twice, since a getter that made a target on each request could not return the same
    // pointer both times.
    EXPECT_EQ(H.Hub->GetSharedRenderTarget(), Shared);
    EXPECT_EQ(H.Hub->GetSharedRenderTarget(), Shared);

    UTextureRenderTarget2D* OwnA = H.Hub->CreateOwnRenderTarget();
    UTextureRenderTarget2D* OwnB = H.Hub->CreateOwnRenderTarget();
    ASSERT_NE(OwnA, nullptr);
    EXPECT_NE(OwnA, OwnB);
    EXPECT_NE(OwnA, Shared);
    EXPECT_EQ(H.Hub->SharedRenderTarget.Get(), Shared) << "own targets are not kept by the hub";

    // A lost shared target is made again on the next request.
    H.Hub->SharedRenderTarget = nullptr;
    UTextureRenderTarget2D* Remade = H.Hub->GetSharedRenderTarget();
    ASSERT_NE(Remade, nullptr);
    // The remade target has to be stored as well as returned, or the next request would make yet
    // another one and portals would stop sharing.
    EXPECT_EQ(H.Hub->SharedRenderTarget.Get(), Remade);
}

TEST(PortalRenderTargetTest, OnlyMachinesThatShowPortalsGetHubTargets)
{
    // The two flags differ only for a client: its hub makes nothing at begin play but does make a
    // target when asked. Both server modes refuse in both cases, the listen server included.
    struct FCase
    {
        ENetMode Mode;
        bool bMadeAtBeginPlay;
        bool bMadeOnRequest;
    };
    const FCase Cases[] = {{NM_Standalone, true, true},
                           {NM_Client, false, true},
                           {NM_ListenServer, false, false},
                           {NM_DedicatedServer, false, false}};
    for (const FCase& Case : Cases)
    {
        FHubWorld H(Case.Mode);
        // Read the property before calling the getter. On a client the getter's request makes the
        // target, so the other order would no longer show what begin play did.
        EXPECT_EQ(H.Hub->SharedRenderTarget.Get() != nullptr, Case.bMadeAtBeginPlay) << int(Case.Mode);
        EXPECT_EQ(H.Hub->GetSharedRenderTarget() != nullptr, Case.bMadeOnRequest) << int(Case.Mode);
        EXPECT_EQ(H.Hub->CreateOwnRenderTarget() != nullptr, Case.bMadeOnRequest) << int(Case.Mode);
    }
}

TEST(PortalRenderTargetTest, NetworkComponentMakesItsTargetOnlyOnceGivenAHub)
{
    FHubWorld H;
    AActor* Owner = H.W.World->SpawnActor<AActor>();
    auto* Net = NewObject<UQM_PortalNetPlayerComponent>(Owner); // not registered: no BeginPlay
    // With no hub and no target held yet, both calls return null, and the failed request must not
    // leave anything in PlayerRenderTarget.
    EXPECT_EQ(Net->CreatePlayerRenderTarget(nullptr), nullptr);
    EXPECT_EQ(Net->GetPlayerRenderTarget(nullptr), nullptr);
    EXPECT_EQ(Net->PlayerRenderTarget.Get(), nullptr);

    H.Hub->RenderTextureQuality = EQM_RTQuality::Low;
    UTextureRenderTarget2D* Made = Net->GetPlayerRenderTarget(H.Hub);
    ASSERT_NE(Made, nullptr);
    // The hub's override is left off, so the width comes from the system resolution. Integer
    // division drops the fraction just as the scaling does: 1921 would give 960 both ways.
    EXPECT_EQ(Made->SizeX, FSystemResolution::ResX / 2);
    EXPECT_EQ(H.Hub->RenderTargetScale, 0.5f);
    EXPECT_EQ(Net->GetPlayerRenderTarget(nullptr), Made) << "a valid target is kept, hub or not";
    EXPECT_NE(Made, H.Hub->SharedRenderTarget.Get());

    // CreatePlayerRenderTarget hands out a new target on each call and leaves the stored one
    // alone; GetPlayerRenderTarget is the call that stores and reuses.
    UTextureRenderTarget2D* Own = Net->CreatePlayerRenderTarget(H.Hub);
    ASSERT_NE(Own, nullptr);
    EXPECT_NE(Own, Made);
    EXPECT_EQ(Net->PlayerRenderTarget.Get(), Made);

    // The stored pointer is still not null after this, so a plain null check would keep handing
    // out the dying target. The getter has to test validity.
    Made->MarkAsGarbage();
    UTextureRenderTarget2D* Replaced = Net->GetPlayerRenderTarget(H.Hub);
    ASSERT_NE(Replaced, nullptr);
    EXPECT_NE(Replaced, Made) << "a target marked for destruction is replaced";
}

TEST(PortalRenderTargetTest, PortalsPairedByTheHubShareOneTarget)
{
    FPortalWorld W;
    AQM_PortalActor* Entrance = W.Portal(FVector::ZeroVector, 0, FVector(1, 1, 1), {"Cave"});
    AQM_PortalActor* Other = W.Portal(FVector(0, 900, 0), 0); // unpaired: never set up
    AQM_PortalLevelStreamManager* Manager = W.Manager({Entrance});
    W.BeginPlay();
    W.Hub()->RegisterLevelStreamManager(Manager);
    // Spawned after the manager is registered, with the same tag as the entrance. The hub pairs
    // the two at this point and sets up both.
    AQM_PortalActor* Exit = W.Portal(FVector(0, 3000, 0), 90, FVector(1, 1, 1), {"Cave"});

    UTextureRenderTarget2D* Shared = W.Hub()->SharedRenderTarget;
    ASSERT_NE(Shared, nullptr);
    for (AQM_PortalActor* Portal : {Entrance, Exit})
    {
        EXPECT_EQ(Portal->PortalRenderTarget.Get(), Shared);
        // The capture draws into the same texture that the material samples below. If the two
        // differed, the portal surface would show something its capture never wrote.
        EXPECT_EQ(Portal->SceneCaptureComponent->TextureTarget.Get(), Shared);
        ASSERT_NE(Portal->PortalMaterialInstance.Get(), nullptr);
        EXPECT_EQ(Portal->PortalMaterialInstance->GetTextureParameterValue(FName("RenderTexture")), Shared);
    }
    EXPECT_EQ(Other->PortalRenderTarget.Get(), nullptr);
}

// A portal that wants its own target gets one when it is set up first, and its partner shares it; set up
// second, it shares the target its partner already holds, as every pair does.
TEST(PortalRenderTargetTest, APortalWithItsOwnTargetSharesItWithAPartnerSetUpAfterIt)
{
    for (const bool bEntranceWantsOwn : {true, false})
    {
        FPortalWorld W;
        AQM_PortalActor* Entrance = W.Portal(FVector::ZeroVector, 0, FVector(1, 1, 1), {"Cave"});
        Entrance->UseOwnRenderTexture = bEntranceWantsOwn;
        AQM_PortalLevelStreamManager* Manager = W.Manager({Entrance});
        W.BeginPlay();
        W.Hub()->RegisterLevelStreamManager(Manager);
        // The hub sets up the entrance first, then the exit.
        FActorSpawnParameters Params;
        // The world is already playing, so a plain spawn would begin play inside SpawnActor,
        // before the tag and the flag are set. Deferring lets FinishSpawning start the portal with
        // both in place.
        Params.bDeferConstruction = true;
        const FTransform At(FRotator(0, 90, 0), FVector(0, 3000, 0));
        auto* Exit = W.World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), At, Params);
        Exit->Tags.Add(FName("Cave"));
        Exit->UseOwnRenderTexture = !bEntranceWantsOwn;
        Exit->FinishSpawning(At);
        // Stops here if the hub made no pair, since the comparisons below are about targets handed
        // over during pairing.
        ASSERT_EQ(Entrance->TargetPortal.Get(), Exit);

        UTextureRenderTarget2D* Shared = W.Hub()->SharedRenderTarget;
        AQM_PortalActor* Wants = bEntranceWantsOwn ? Entrance : Exit;
        AQM_PortalActor* Partner = bEntranceWantsOwn ? Exit : Entrance;
        ASSERT_NE(Wants->PortalRenderTarget.Get(), nullptr);
        // When the entrance wants its own, it finds no partner target and gets one apart from the
        // hub's. When the exit wants it, the entrance already holds the hub's shared target and
        // the exit takes that, despite its flag.
        EXPECT_EQ(Wants->PortalRenderTarget.Get() != Shared, bEntranceWantsOwn)
            << "entrance wants own: " << bEntranceWantsOwn;
        EXPECT_EQ(Wants->SceneCaptureComponent->TextureTarget.Get(), Wants->PortalRenderTarget.Get());
        EXPECT_EQ(Partner->PortalRenderTarget.Get(), Wants->PortalRenderTarget.Get())
            << "the pair shares one target";
    }
}
