// The portal actor: what its constructor builds, the default assets and sizing of its construction
// script, BeginPlay per net mode, the entrance overlap's hand-over and what EndPlay undoes.
#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/PostProcessSettings.h"
#include "GameFramework/Character.h"
#include "Materials/MaterialInstanceConstant.h"
#include "PortalWorld.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "StaticMesh.h"

namespace
{
// The tag by which a test recognises a traveller's twin.
const FName PortalTwinTag("PortalTwin");

// An actor with a 20-unit box as root and a plain traveller component, placed at Location.
AActor* SpawnTraveller(UWorld* World, const FVector& Location)
{
    AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
    auto* Body = Cast<UBoxComponent>(
        Actor->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
    // With this profile the body overlaps the portals' entrance boxes, which use
    // OverlapAllDynamic.
    Body->SetCollisionProfileName(FName("PhysicsActor"), false);
    Actor->SetActorLocation(Location);
    // Added after the move, so an overlap that begins while the actor is being placed finds no
    // traveller to hand over. Tests that want a hand-over place the actor outside the box first
    // and then move it in.
    Actor->AddComponentByClass(UQM_PortalActorComponent::StaticClass(), false, FTransform::Identity, false);
    return Actor;
}

UQM_PortalActorComponent* TravellerOf(const AActor* Actor)
{
    return Actor->FindComponentByClass<UQM_PortalActorComponent>();
}

// Compares all three channels, so a channel that is on but expected off fails as well.
bool OnChannels(const UPrimitiveComponent* Primitive, bool B0, bool B1, bool B2)
{
    const FLightingChannels& C = Primitive->LightingChannels;
    return C.bChannel0 == B0 && C.bChannel1 == B1 && C.bChannel2 == B2;
}

// A standalone world with portal A at the origin (yaw 0) and B at (1000, 0, 0) (yaw 90), each the
// other's target, rendering set up (which binds their entrance overlaps), on channels 1 and 2.
class PortalActorPairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        A = W.Portal(FVector::ZeroVector, 0);
        B = W.Portal(FVector(1000, 0, 0), 90);
        FPortalWorld::Pair(A, B);
        // The two portals get different channels so that a test can tell whose channel a mesh was
        // given.
        A->PortalChannel = EQM_LightChannels::Channel1;
        B->PortalChannel = EQM_LightChannels::Channel2;
        W.BeginPlay();
        // Called directly because this world has no player whose view could lead the portals to
        // set themselves up. Without it the overlaps stay unbound and moving a crate into the box
        // has no effect.
        A->InitPortalRendering();
        B->InitPortalRendering();
    }

    FPortalWorld W;
    AQM_PortalActor* A = nullptr;
    AQM_PortalActor* B = nullptr;
};
} // namespace

TEST(PortalActorTest, ConstructionBuildsTheSixComponentsWithTheirSettings)
{
    FPortalWorld W;
    AQM_PortalActor* P = W.Portal(FVector::ZeroVector, 0);

    EXPECT_FLOAT_EQ(P->MaxCaptureUpdateDistance, 1500.0f);
    EXPECT_TRUE(P->TargetPortal.IsNull());
    EXPECT_EQ(P->PortalSize, FVector2D(3.0, 3.0));
    EXPECT_EQ(P->CollisionSize, FVector2D(100.0, 150.0));
    // The flags are joined with "or" inside EXPECT_FALSE, so one flag that is on is enough to fail
    // the line. The same pattern is used for the shadow and lighting flags below.
    EXPECT_FALSE(P->UseOwnRenderTexture || P->ClearBorder || P->StartCapture || P->bRenderingInitialised);
    EXPECT_EQ(P->PortalChannel, EQM_LightChannels::Channel0);
    EXPECT_TRUE(P->PortalHub.IsNull() && P->LocalCameraComponent.IsNull() &&
                P->LocalPlayerCharacter.IsNull());
    EXPECT_TRUE(P->PrimaryActorTick.bCanEverTick);
    EXPECT_FLOAT_EQ(P->GetActorTickInterval(), 0.0f);
    EXPECT_FALSE(P->bReplicates);
    EXPECT_TRUE(P->bOnlyRelevantToOwner);
    EXPECT_FALSE(P->CanBeDamaged());

    USceneComponent* Root = P->GetRootComponent();
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->GetFName(), FName("DefaultSceneRoot"));
    // One row per component built under the root; with the root itself that makes the six of the
    // test's name. Name is also printed on failure to show which row broke.
    struct FExpected
    {
        USceneComponent* Component;
        const char* Name;
        UClass* Class;
    };
    const FExpected Components[] = {
        {P->PortalMeshComponent, "PortalMeshComponent0", UStaticMeshComponent::StaticClass()},
        {P->PortalCoverComponent, "PortalBackingComponent0", UStaticMeshComponent::StaticClass()},
        {P->PortalBorderComponent, "PortalBorderComponent0", UStaticMeshComponent::StaticClass()},
        {P->EntranceBoxComponent, "EntranceBoxComponent0", UBoxComponent::StaticClass()},
        {P->SceneCaptureComponent, "PortalSceneCaptureComponent0", USceneCaptureComponent2D::StaticClass()},
    };
    for (const FExpected& E : Components)
    {
        // An assertion and not an expectation, since the lines below dereference the pointer.
        ASSERT_NE(E.Component, nullptr) << E.Name;
        EXPECT_EQ(E.Component->GetFName(), FName(E.Name));
        EXPECT_EQ(E.Component->GetClass(), E.Class) << E.Name;
        EXPECT_EQ(E.Component->GetAttachParent(), Root) << E.Name;
        EXPECT_EQ(E.Component->GetOwner(), P) << E.Name;
    }

    // The portal mesh and its cover: flat, unlit-looking, collision-free cards.
    for (UStaticMeshComponent* Card : {P->PortalMeshComponent.Get(), P->PortalCoverComponent.Get()})
    {
        SCOPED_TRACE(*Card->GetName());
        EXPECT_TRUE(NearlyEqual(Card->GetRelativeRotation(), FRotator(-90, 0, 0)));
        EXPECT_EQ(Card->GetCollisionProfileName(), FName("NoCollision"));
        EXPECT_FALSE(Card->IsCollisionEnabled());
        EXPECT_EQ(Card->Mobility, EComponentMobility::Movable);
        EXPECT_FALSE(Card->GetGenerateOverlapEvents());
        EXPECT_FALSE(Card->CastShadow || Card->bCastDynamicShadow || Card->bCastStaticShadow ||
                     Card->bCastContactShadow || Card->bCastCinematicShadow ||
                     Card->bCastDistanceFieldIndirectShadow);
        EXPECT_FALSE(Card->bAffectDynamicIndirectLighting || Card->bAffectDistanceFieldLighting);
        EXPECT_FALSE(Card->bVisibleInReflectionCaptures || Card->bVisibleInRealTimeSkyCaptures ||
                     Card->bVisibleInRayTracing);
        EXPECT_FALSE(Card->bReceivesDecals || Card->bReceiveMobileCSMShadows || Card->bUseDefaultCollision);
        EXPECT_TRUE(OnChannels(Card, false, false, false));
    }
    EXPECT_TRUE(P->PortalMeshComponent->bHiddenInSceneCapture) << "no portal draws a portal mesh";
    EXPECT_FALSE(P->PortalCoverComponent->bHiddenInSceneCapture);
    // The cover lies 0.15 units in front of the portal mesh along the forward axis. Both cards get
    // the same scale, so without this offset they would share one plane.
    EXPECT_TRUE(NearlyEqual(P->PortalCoverComponent->GetRelativeLocation(), FVector(0.15, 0, 0)));

    UStaticMeshComponent* Border = P->PortalBorderComponent;
    EXPECT_TRUE(NearlyEqual(Border->GetRelativeRotation(), FRotator(-90, 0, 0)));
    // Unlike the two cards, the border is solid: it blocks whatever walks into the frame but
    // raises no overlap events.
    EXPECT_EQ(Border->GetCollisionProfileName(), FName("BlockAll"));
    EXPECT_EQ(Border->Mobility, EComponentMobility::Movable);
    EXPECT_FALSE(Border->GetGenerateOverlapEvents());
    EXPECT_FALSE(Border->bUseDefaultCollision);

    UBoxComponent* Box = P->EntranceBoxComponent;
    EXPECT_EQ(Box->ShapeColor, FColor(100, 255, 100, 255));
    EXPECT_EQ(Box->GetCollisionProfileName(), FName("OverlapAllDynamic"));

    USceneCaptureComponent2D* Capture = P->SceneCaptureComponent;
    // With both automatic triggers off, the capture does not run by itself each frame or on
    // movement; it has to be requested.
    EXPECT_FALSE(Capture->bCaptureEveryFrame);
    EXPECT_FALSE(Capture->bCaptureOnMovement);
    EXPECT_TRUE(Capture->bAlwaysPersistRenderingState);
    EXPECT_EQ(Capture->CaptureSource, SCS_SceneColorHDR);
    EXPECT_FLOAT_EQ(Capture->LODDistanceFactor, 3.0f);
    // No render target exists after construction; it only arrives with the rendering setup.
    EXPECT_EQ(Capture->TextureTarget.Get(), nullptr);

    // Exactly sixteen overrides: the expensive effects lowered, Lumen chosen.
    const FPostProcessSettings& S = Capture->PostProcessSettings;
    // The total guards against extra overrides: twelve scalars in the table plus the four method
    // and mode settings after the loop make 16. A seventeenth would pass the single checks but
    // fail here.
    EXPECT_EQ(S.NumOverrides(), 16);
    // Each row pairs the override flag with the value minus its expected value, so a correct
    // setting gives 0. LumenSceneDetail, for example, is 0.5 - 0.5. The expected numbers 0, 0.5
    // and 0.75 are exact in binary, so the loop can compare without a tolerance.
    const std::pair<bool, float> Scalars[] = {
        {S.bOverride_SceneFringeIntensity, S.SceneFringeIntensity - 0.0f},
        {S.bOverride_FilmGrainIntensity, S.FilmGrainIntensity - 0.0f},
        {S.bOverride_AmbientOcclusionQuality, S.AmbientOcclusionQuality - 0.0f},
        {S.bOverride_MotionBlurAmount, S.MotionBlurAmount - 0.0f},
        {S.bOverride_LumenSceneLightingQuality, S.LumenSceneLightingQuality - 0.5f},
        {S.bOverride_LumenSceneDetail, S.LumenSceneDetail - 0.5f},
        {S.bOverride_LumenSceneLightingUpdateSpeed, S.LumenSceneLightingUpdateSpeed - 0.75f},
        {S.bOverride_LumenFinalGatherQuality, S.LumenFinalGatherQuality - 0.5f},
        {S.bOverride_LumenFinalGatherLightingUpdateSpeed, S.LumenFinalGatherLightingUpdateSpeed - 0.75f},
        {S.bOverride_LumenSurfaceCacheResolution, S.LumenSurfaceCacheResolution - 0.5f},
        {S.bOverride_LumenReflectionQuality, S.LumenReflectionQuality - 0.75f},
        {S.bOverride_ScreenSpaceReflectionQuality, S.ScreenSpaceReflectionQuality - 0.0f},
    };
    for (size_t I = 0; I < std::size(Scalars); ++I)
    {
        // The flag matters as much as the value, because a post process setting without its
        // override flag is ignored by the renderer.
        EXPECT_TRUE(Scalars[I].first) << "scalar override " << I;
        EXPECT_EQ(Scalars[I].second, 0.0f) << "scalar value " << I;
    }
    EXPECT_TRUE(S.bOverride_DynamicGlobalIlluminationMethod && S.bOverride_ReflectionMethod &&
                S.bOverride_LumenRayLightingMode && S.bOverride_LumenFrontLayerTranslucencyReflections);
    EXPECT_EQ(S.DynamicGlobalIlluminationMethod, EDynamicGlobalIlluminationMethod::Lumen);
    EXPECT_EQ(S.ReflectionMethod, EReflectionMethod::Lumen);
    EXPECT_EQ(S.LumenRayLightingMode, ELumenRayLightingModeOverride::SurfaceCache);
    EXPECT_FALSE(S.LumenFrontLayerTranslucencyReflections);
}

TEST(PortalActorTest, SizesScaleTheMeshesAndPlaceTheEntranceBoxMostlyBehindThePortal)
{
    FPortalWorld W;
    FActorSpawnParameters Params;
    // Deferring construction leaves room to set the sizes before FinishSpawning runs the
    // construction script that reads them.
    Params.bDeferConstruction = true;
    const FTransform At(FRotator(0, 90, 0), FVector(100, 0, 0));
    auto* P = W.World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), At, Params);
    P->PortalSize = FVector2D(2.0, 5.0);
    P->CollisionSize = FVector2D(100.0, 150.0);
    P->EntranceBoxComponent->SetRelativeRotation(FRotator(0, 10, 0));
    P->FinishSpawning(At);

    // The cards are pitched by -90 degrees, so their local X axis stands upright. The height 5 of
    // PortalSize therefore becomes the X scale and the width 2 the Y scale.
    EXPECT_TRUE(NearlyEqual(P->PortalMeshComponent->GetRelativeScale3D(), FVector(5, 2, 1)));
    EXPECT_TRUE(NearlyEqual(P->PortalCoverComponent->GetRelativeScale3D(), FVector(5, 2, 1)));
    // The border takes nine tenths of the portal's size, 5 * 0.9 = 4.5 and 2 * 0.9 = 1.8, with a
    // fixed depth scale of 2.
    EXPECT_TRUE(NearlyEqual(P->PortalBorderComponent->GetRelativeScale3D(), FVector(4.5, 1.8, 2)));
    // CollisionSize gives the half width 100 and half height 150, while the half depth is 48. With
    // the centre at -32 the box runs from -80 behind the portal to +16 in front of it. The
    // positions chosen in the other tests depend on that range.
    EXPECT_TRUE(NearlyEqual(P->EntranceBoxComponent->GetUnscaledBoxExtent(), FVector(48, 100, 150)));
    EXPECT_TRUE(NearlyEqual(P->EntranceBoxComponent->GetRelativeLocation(), FVector(-32, 0, 0)));
    EXPECT_TRUE(NearlyEqual(P->EntranceBoxComponent->GetRelativeRotation(), FRotator(0, 10, 0)))
        << "placing the box keeps its rotation";
    // Facing +Y, the box's centre stands 32 units behind the portal along its forward axis.
    EXPECT_TRUE(NearlyEqual(P->EntranceBoxComponent->GetComponentLocation(), FVector(100, -32, 0)));
}

TEST(PortalActorTest, ConstructionScriptGivesDefaultAssetsOnlyToEmptyMeshes)
{
    const char* Elipse = "/Quillmere/Portals/Mesh/Elipse.Elipse";
    UStaticMesh* DefaultMesh = LoadObject<UStaticMesh>(nullptr, Elipse);
    ASSERT_NE(DefaultMesh, nullptr) << "the game module registers the default assets";

    // Content: a portal with its own mesh and material, and one without a border.
    static UStaticMesh* OwnMesh =
        NewObject<UStaticMesh>(CreatePackage("/Game/Meshes/SM_Arch"), UStaticMesh::StaticClass(),
                               FName("SM_Arch"), RF_Public | RF_Standalone);
    // The assets and classes are static because they are registered under fixed package paths and
    // serve every run of this test in the process. The flags keep them from being garbage
    // collected between worlds.
    static UMaterialInstanceConstant* OwnMaterial = NewObject<UMaterialInstanceConstant>(
        CreatePackage("/Game/Materials/MI_Arch"), UMaterialInstanceConstant::StaticClass(), FName("MI_Arch"),
        RF_Public | RF_Standalone);
    static UClass* OwnMeshPortal = []
    {
        UClass* Class = UClass::CreateContentClass("/Game/Blueprints/BP_ArchPortal.BP_ArchPortal_C",
                                                   AQM_PortalActor::StaticClass());
        // The override changes the class defaults, so the mesh and material are in place before
        // the construction script looks for empty slots. The lambda can use OwnMesh and
        // OwnMaterial without a capture because they are static.
        Class->AddDefaultOverride(
            [](UObject* Object)
            {
                auto* Portal = static_cast<AQM_PortalActor*>(Object);
                Portal->PortalMeshComponent->SetStaticMesh(OwnMesh);
                Portal->PortalMeshComponent->SetMaterial(0, OwnMaterial);
            });
        return Class;
    }();
    static UClass* BorderlessPortal = []
    {
        UClass* Class = UClass::CreateContentClass("/Game/Blueprints/BP_Borderless.BP_Borderless_C",
                                                   AQM_PortalActor::StaticClass());
        // Set on the class and not on the spawned actor, since the construction script has already
        // run by the time SpawnActor returns.
        Class->SetDefaultValue<bool>("ClearBorder", true);
        return Class;
    }();

    FPortalWorld W;
    AQM_PortalActor* Plain = W.Portal(FVector::ZeroVector, 0);
    auto* Arch = Cast<AQM_PortalActor>(W.World->SpawnActor(OwnMeshPortal, nullptr, FActorSpawnParameters()));
    auto* Borderless =
        Cast<AQM_PortalActor>(W.World->SpawnActor(BorderlessPortal, nullptr, FActorSpawnParameters()));
    ASSERT_TRUE(Arch && Borderless);

    // Returns "none" for an empty slot, so a missing material shows up as a readable mismatch and
    // not as a crash.
    auto MaterialPath = [](const UStaticMeshComponent* Mesh)
    { return Mesh->GetMaterial(0) ? Mesh->GetMaterial(0)->GetPathName() : FString("none"); };
    EXPECT_EQ(Plain->PortalMeshComponent->GetStaticMesh(), DefaultMesh);
    EXPECT_EQ(MaterialPath(Plain->PortalMeshComponent),
              FString("/Quillmere/Portals/Material/MI_Portal.MI_Portal"));
    EXPECT_EQ(Plain->PortalCoverComponent->GetStaticMesh(), DefaultMesh);
    EXPECT_EQ(MaterialPath(Plain->PortalCoverComponent),
              FString("/Quillmere/Portals/Material/MI_PortalCover.MI_PortalCover"));
    ASSERT_NE(Plain->PortalBorderComponent->GetStaticMesh(), nullptr);
    EXPECT_EQ(Plain->PortalBorderComponent->GetStaticMesh()->GetPathName(),
              FString("/Quillmere/Portals/Mesh/PortalElipseWay.PortalElipseWay"));
    EXPECT_EQ(MaterialPath(Plain->PortalBorderComponent),
              FString("/Quillmere/Portals/Material/MI_PortalBorder.MI_PortalBorder"));

    EXPECT_EQ(Arch->PortalMeshComponent->GetStaticMesh(), OwnMesh) << "content's mesh stays";
    EXPECT_EQ(Arch->PortalMeshComponent->GetMaterial(0), OwnMaterial) << "and so does its material";
    // Each mesh is judged on its own: content that fills the portal mesh still gets the default
    // cover and border.
    EXPECT_EQ(Arch->PortalCoverComponent->GetStaticMesh(), DefaultMesh);
    EXPECT_NE(Arch->PortalBorderComponent->GetStaticMesh(), nullptr);

    EXPECT_EQ(Borderless->PortalBorderComponent->GetStaticMesh(), nullptr);
    EXPECT_EQ(Borderless->PortalBorderComponent->GetMaterial(0), nullptr);
    // The default PortalSize of 3 by 3 gives 3 * 0.9 = 2.7 on both axes, even with no mesh to show
    // it.
    EXPECT_TRUE(NearlyEqual(Borderless->PortalBorderComponent->GetRelativeScale3D(), FVector(2.7, 2.7, 2)))
        << "a cleared border is still sized";
    // ClearBorder affects the border alone; the portal mesh is still filled in.
    EXPECT_EQ(Borderless->PortalMeshComponent->GetStaticMesh(), DefaultMesh);
}

TEST(PortalActorTest, OnAServerAPortalOnlyExists)
{
    // Both server kinds are run, as a listen server has a local player and could be mistaken for a
    // client.
    for (const ENetMode Mode : {NM_ListenServer, NM_DedicatedServer})
    {
        SCOPED_TRACE(int(Mode));
        FPortalWorld W(Mode);
        AQM_PortalActor* A = W.Portal(FVector::ZeroVector, 0);
        AQM_PortalActor* B = W.Portal(FVector(1000, 0, 0), 90);
        FPortalWorld::Pair(A, B);
        // At x = 300 the crate is well outside A's box, so nothing is overlapping when play
        // begins.
        AActor* Crate = SpawnTraveller(W.World, FVector(300, 0, 0));
        W.BeginPlay();
        W.Tick(2);

        EXPECT_FALSE(A->IsActorTickEnabled());
        EXPECT_TRUE(A->PortalHub.IsNull());
        TArray<AActor*> Hubs;
        W.World->GetActorsOfClass(AQM_PortalHub::StaticClass(), Hubs);
        EXPECT_EQ(Hubs.Num(), 1) << "only the traveller's lookup made a hub; the portals never registered";
        // The check on an empty list comes first because the count above is only an expectation
        // and does not stop the test; without it Hubs[0] could read past the end.
        EXPECT_TRUE(Hubs.IsEmpty() || static_cast<AQM_PortalHub*>(Hubs[0])->RegisteredPortals.IsEmpty());

        // Even a direct hand-over of an overlapping traveller does nothing.
        Crate->SetActorLocation(FVector(10, 0, 0));
        // Shows that the geometry does overlap. Otherwise the null TrackedPortal below could
        // simply mean that the crate missed the box.
        ASSERT_TRUE(Crate->IsOverlappingActor(A));
        // The handler is called by hand because the overlap alone would not tell an unbound
        // handler from one that refuses to act on a server.
        A->OnEntranceBeginOverlap(A->EntranceBoxComponent, Crate,
                                  Crate->FindComponentByClass<UBoxComponent>(), 0, false, FHitResult());
        EXPECT_TRUE(TravellerOf(Crate)->TrackedPortal.IsNull());
    }
}

TEST_F(PortalActorPairTest, EnteringTheBoxHandsTheTravellerThePortalAndThePairsChannels)
{
    AActor* Crate = SpawnTraveller(W.World, FVector(300, 0, 0));
    UQM_PortalActorComponent* Traveller = TravellerOf(Crate);
    // The crate is 20 units in each direction from its centre, so at x = 30 it spans 10 to 50 and
    // reaches the box, which ends at 16. At x = 300 it spanned 280 to 320, so this move begins a
    // new overlap.
    Crate->SetActorLocation(FVector(30, 0, 0));

    EXPECT_EQ(Traveller->TrackedPortal.Get(), A);
    // A is on Channel1, giving the pattern off, on, off. B is on Channel2, so the twin shows off,
    // off, on, ready to be lit on the other side.
    EXPECT_TRUE(OnChannels(Crate->FindComponentByClass<UBoxComponent>(), false, true, false))
        << "the traveller takes this portal's channel";
    EXPECT_TRUE(OnChannels(Traveller->PortalTwin, false, false, true)) << "its twin the target's";
}

TEST_F(PortalActorPairTest, AnOverlapWhileTheTargetDoesNotResolveIsLostForGood)
{
    // The path names an actor that is not loaded, so the soft pointer is set but resolves to
    // nothing. That is a different case from an empty TargetPortal.
    A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(
        FSoftObjectPath("/Game/Maps/Hall.Hall:PersistentLevel.NotLoadedPortal"));
    AActor* Crate = SpawnTraveller(W.World, FVector(300, 0, 0));
    UQM_PortalActorComponent* Traveller = TravellerOf(Crate);
    Crate->SetActorLocation(FVector(30, 0, 0));
    ASSERT_TRUE(Crate->IsOverlappingActor(A));
    EXPECT_TRUE(Traveller->TrackedPortal.IsNull());

    // The target resolves again; the traveller still stands in the box, but no new overlap begins.
    A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(B);
    // Moving from 30 to 20 keeps the crate inside the box the whole time. The hand-over hangs on
    // the begin event, so neither this move nor the ticks after it make up for the missed one.
    Crate->SetActorLocation(FVector(20, 0, 0));
    W.Tick(3);
    EXPECT_TRUE(Traveller->TrackedPortal.IsNull());
    EXPECT_FALSE(Traveller->IsComponentTickEnabled());

    // Leaving the box ends the old overlap, which is what lets the next move begin a new one.
    Crate->SetActorLocation(FVector(300, 0, 0));
    Crate->SetActorLocation(FVector(30, 0, 0));
    EXPECT_EQ(Traveller->TrackedPortal.Get(), A) << "a fresh overlap is handed over";
}

TEST_F(PortalActorPairTest, TwinsAndTravellersBusyElsewhereAreIgnored)
{
    // Spawned straight into the box at x = 30. The overlap exists, but no hand-over came with it,
    // which gives the test an idle traveller that it can pass to the handler by hand.
    AActor* Crate = SpawnTraveller(W.World, FVector(30, 0, 0));
    UQM_PortalActorComponent* Traveller = TravellerOf(Crate);
    UBoxComponent* Body = Crate->FindComponentByClass<UBoxComponent>();
    ASSERT_TRUE(Crate->IsOverlappingActor(A));
    ASSERT_TRUE(Traveller->TrackedPortal.IsNull()) << "it was there before the world began play";
    // All three channels on is a pattern that neither portal of this pair assigns, so any change
    // made by a hand-over would show.
    Body->SetLightingChannels(true, true, true);

    // A twin never enters a portal, even when its owner overlaps it.
    ASSERT_TRUE(Traveller->PortalTwin->ComponentHasTag(PortalTwinTag));
    // The actor is the same as in the accepted call at the end; only the overlapping component
    // differs. The refusal must therefore come from the twin's tag.
    A->OnEntranceBeginOverlap(A->EntranceBoxComponent, Crate, Traveller->PortalTwin, 0, false, FHitResult());
    EXPECT_TRUE(Traveller->TrackedPortal.IsNull());
    EXPECT_TRUE(OnChannels(Body, true, true, true));

    // A traveller that is on a target's side, or tracks another portal, is not handed this one.
    Traveller->AtTargetPortal = true;
    // AtTargetPortal alone is enough for a refusal, even though TrackedPortal is still null.
    A->OnEntranceBeginOverlap(A->EntranceBoxComponent, Crate, Body, 0, false, FHitResult());
    EXPECT_TRUE(Traveller->TrackedPortal.IsNull());
    Traveller->AtTargetPortal = false;

    Traveller->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(B);
    A->OnEntranceBeginOverlap(A->EntranceBoxComponent, Crate, Body, 0, false, FHitResult());
    // The traveller keeps B: a portal does not take over a traveller that is already tracking
    // another one.
    EXPECT_EQ(Traveller->TrackedPortal.Get(), B);
    EXPECT_TRUE(OnChannels(Body, true, true, true)) << "no channels for a refused traveller";

    // An actor without a traveller, and a null actor, are nothing to the portal.
    AActor* Rock = W.World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
    // These two calls have nothing to check afterwards; they pass by returning without a crash.
    A->OnEntranceBeginOverlap(A->EntranceBoxComponent, Rock, nullptr, 0, false, FHitResult());
    A->OnEntranceBeginOverlap(A->EntranceBoxComponent, nullptr, nullptr, 0, false, FHitResult());

    // With the state cleared, the same arguments now succeed. This proves that the refusals above
    // came from the traveller's state and not from the way the handler was called.
    Traveller->TrackedPortal.Reset();
    A->OnEntranceBeginOverlap(A->EntranceBoxComponent, Crate, Body, 0, false, FHitResult());
    EXPECT_EQ(Traveller->TrackedPortal.Get(), A) << "the same call for an idle traveller hands it over";
}

TEST(PortalActorTest, TheCameraSphereGoesToTheCameraComponentWithoutLightingChannels)
{
    FPortalWorld W;
    AQM_PortalActor* A = W.Portal(FVector(2000, 0, 0), 0);
    AQM_PortalActor* B = W.Portal(FVector(2000, 3000, 0), 90);
    FPortalWorld::Pair(A, B);
    UGameplayStatics::CreatePlayer(W.World, 0, true);
    ACharacter* Character = UGameplayStatics::GetPlayerCharacter(W.World, 0);
    APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(W.World, 0);
    ASSERT_TRUE(Character && CameraManager);
    auto* Player = Cast<UQM_PortalPlayerComponent>(Character->AddComponentByClass(
        UQM_PortalPlayerComponent::StaticClass(), false, FTransform::Identity, false));
    auto* Camera = Cast<UQM_PortalCameraManagerComponent>(CameraManager->AddComponentByClass(
        UQM_PortalCameraManagerComponent::StaticClass(), false, FTransform::Identity, false));
    // Linked by hand, because both components were added directly here. The camera component needs
    // this link to pass a portal on to the player's component.
    Camera->PlayerComponent = TSoftObjectPtr<UQM_PortalPlayerComponent>(Player);
    // The character stands in the box before the portal binds its overlap, so it is not handed over
    // itself; the camera manager's first view update brings the camera sphere into the box.
    Character->SetActorLocation(FVector(1990, 0, 0));
    W.BeginPlay();
    ASSERT_TRUE(Character->IsOverlappingActor(A));
    TArray<UPrimitiveComponent*> Primitives;
    Character->GetComponents(Primitives, true);
    // Marks the character's primitives with a pattern that a hand-over through the character's
    // body would overwrite. The list is taken before the tick, so it holds only what exists now.
    for (UPrimitiveComponent* Primitive : Primitives)
        Primitive->SetLightingChannels(true, true, true);

    W.Tick();
    ASSERT_TRUE(A->bRenderingInitialised);
    TArray<AActor*> Touched;
    Camera->GetOverlappingPortals(Touched);
    // Confirms that the camera sphere really touches A, so the tracked portal below can be put
    // down to the camera and not to the character's body.
    ASSERT_TRUE(Touched.Contains(A));
    EXPECT_EQ(Player->TrackedPortal.Get(), A) << "the camera component entered the player's component";
    // The portal's channel handling belongs to the traveller's path. Entering through the camera
    // leaves the character's lighting as it was.
    for (const UPrimitiveComponent* Primitive : Primitives)
        EXPECT_TRUE(OnChannels(Primitive, true, true, true)) << *Primitive->GetName();
}

TEST(PortalActorTest, EndPlayUndoesRegistrationRenderingAndBindings)
{
    FPortalWorld W;
    AQM_PortalActor* A = W.Portal(FVector(2000, 0, 0), 0);
    AQM_PortalActor* B = W.Portal(FVector(2000, 3000, 0), 90);
    FPortalWorld::Pair(A, B);
    UGameplayStatics::CreatePlayer(W.World, 0, true);
    APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(W.World, 0);
    // A player with a camera component gives the portals a local view, so here the ticks set up
    // rendering without a direct call to InitPortalRendering.
    CameraManager->AddComponentByClass(UQM_PortalCameraManagerComponent::StaticClass(), false,
                                       FTransform::Identity, false);
    W.BeginPlay();
    W.Tick(2);

    // Set up by the ticks: rendering, the overlap binding, the view binding.
    USceneComponent* ViewRoot = CameraManager->GetRootComponent();
    // Every item that must be gone later is first asserted to be present. Without this the checks
    // after EndPlay would also pass for a portal that had never been set up.
    ASSERT_TRUE(A->bRenderingInitialised);
    ASSERT_NE(A->PortalRenderTarget.Get(), nullptr);
    ASSERT_NE(A->PortalMaterialInstance.Get(), nullptr);
    ASSERT_NE(A->CoverMaterialInstance.Get(), nullptr);
    ASSERT_TRUE(A->EntranceBoxComponent->OnComponentBeginOverlap.IsBound());
    ASSERT_TRUE(A->ViewMovedHandle.IsValid());
    ASSERT_TRUE(ViewRoot->TransformUpdated.IsBoundToObject(A));
    // Hub and channel are saved before EndPlay, which clears the portal's own reference to the
    // hub.
    AQM_PortalHub* Hub = W.Hub();
    const EQM_LightChannels Channel = A->PortalChannel;

    // Only EndPlay is routed and the actor is not destroyed, so its fields can still be read
    // below.
    A->RouteEndPlay(EEndPlayReason::RemovedFromWorld);

    EXPECT_TRUE(A->TargetPortal.IsNull());
    EXPECT_TRUE(A->PortalHub.IsNull());
    // Looks for A itself and not for an empty list, because B is still in play and may stay
    // registered.
    EXPECT_FALSE(Hub->RegisteredPortals.ContainsByPredicate([A](const TSoftObjectPtr<AQM_PortalActor>& Entry)
                                                            { return Entry.Get() == A; }));
    EXPECT_FALSE(A->bRenderingInitialised || A->StartCapture);
    EXPECT_EQ(A->PortalRenderTarget.Get(), nullptr);
    EXPECT_EQ(A->SceneCaptureComponent->TextureTarget.Get(), nullptr);
    EXPECT_EQ(A->PortalMaterialInstance.Get(), nullptr);
    EXPECT_EQ(A->CoverMaterialInstance.Get(), nullptr);
    EXPECT_FALSE(A->EntranceBoxComponent->OnComponentBeginOverlap.IsBound());
    // The handle and the binding are checked separately: resetting the handle alone would leave
    // the view root still calling the portal.
    EXPECT_FALSE(A->ViewMovedHandle.IsValid());
    EXPECT_FALSE(ViewRoot->TransformUpdated.IsBoundToObject(A));
    EXPECT_TRUE(A->LocalCameraComponent.IsNull() && A->LocalPlayerCharacter.IsNull());
    EXPECT_FALSE(A->IsActorTickEnabled());
    EXPECT_EQ(A->PortalChannel, Channel) << "the channel stays";
    // The dynamic material instances are released, yet slot 0 must not be left empty.
    EXPECT_NE(A->PortalMeshComponent->GetMaterial(0), nullptr) << "the mesh keeps its material";
}
