// The portal's construction, life cycle, entrance overlap and the placement of its scene capture.
// Its per-frame view capture lives in QM_PortalActorCapture.cpp.
#include "QM_PortalActor.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/StaticMeshComponent.h"
#include "StaticMesh.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInterface.h"
#include "QM_Names.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalMath.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

// The names given here are what reflection looks up. OnEntranceBeginOverlap has to be registered
// because BindEntranceOverlap binds it by name, so renaming the method means changing this entry
// and that literal together.
IMPLEMENT_CLASS(AQM_PortalActor, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const EPropertyFlags Setting = CPF_EditAnywhere_BlueprintReadWrite;
                    const EPropertyFlags Visible = CPF_VisibleAnywhere_BlueprintReadOnly;
                    B.Property("MaxCaptureUpdateDistance", &AQM_PortalActor::MaxCaptureUpdateDistance,
                               Setting)
                        .Property("TargetPortal", &AQM_PortalActor::TargetPortal, Setting)
                        .Property("PortalSize", &AQM_PortalActor::PortalSize, Setting)
                        .Property("CollisionSize", &AQM_PortalActor::CollisionSize, Setting)
                        .Property("UseOwnRenderTexture", &AQM_PortalActor::UseOwnRenderTexture, Setting)
                        .Property("ClearBorder", &AQM_PortalActor::ClearBorder, Setting)
                        .Property("StartCapture", &AQM_PortalActor::StartCapture, Visible)
                        .Property("SceneCaptureComponent", &AQM_PortalActor::SceneCaptureComponent,
                                  Visible | CPF_InstancedReference)
                        .Property("PortalMeshComponent", &AQM_PortalActor::PortalMeshComponent,
                                  Visible | CPF_InstancedReference)
                        .Property("PortalCoverComponent", &AQM_PortalActor::PortalCoverComponent,
                                  Visible | CPF_InstancedReference)
                        .Property("PortalBorderComponent", &AQM_PortalActor::PortalBorderComponent,
                                  Visible | CPF_InstancedReference)
                        .Function("OnEntranceBeginOverlap", &AQM_PortalActor::OnEntranceBeginOverlap,
                                  FUNC_Private,
                                  {"OverlappedComponent", "OtherActor", "OtherComp", "OtherBodyIndex",
                                   "bFromSweep", "SweepResult"});
                })

namespace
{
constexpr const char* DefaultMeshPath = "/Quillmere/Portals/Mesh/Elipse.Elipse";
constexpr const char* PortalMaterialPath = "/Quillmere/Portals/Material/MI_Portal.MI_Portal";
constexpr const char* CoverMaterialPath = "/Quillmere/Portals/Material/MI_PortalCover.MI_PortalCover";
constexpr const char* BorderMeshPath = "/Quillmere/Portals/Mesh/PortalElipseWay.PortalElipseWay";
constexpr const char* BorderMaterialPath = "/Quillmere/Portals/Material/MI_PortalBorder.MI_PortalBorder";

// The settings shared by the portal mesh and its cover: a flat, unlit-looking, collision-free card.
void ApplyMeshSettings(UStaticMeshComponent* Mesh)
{
    // A pitch of -90 stands the flat mesh upright: its local X runs along the actor's vertical and
    // its local Z points along the actor's forward axis. ApplyPortalSize relies on this when it
    // swaps the two sizes.
    Mesh->SetRelativeRotation(FRotator(-90.0, 0.0, 0.0));
    Mesh->SetCollisionProfileName(FName("NoCollision"), true);
    Mesh->SetMobility(EComponentMobility::Movable);
    Mesh->SetGenerateOverlapEvents(false);
    Mesh->CastShadow = false;
    Mesh->bCastDynamicShadow = false;
    Mesh->bCastStaticShadow = false;
    Mesh->bCastContactShadow = false;
    Mesh->bCastCinematicShadow = false;
    Mesh->bCastDistanceFieldIndirectShadow = false;
    Mesh->bAffectDynamicIndirectLighting = false;
    Mesh->bAffectDistanceFieldLighting = false;
    Mesh->bVisibleInReflectionCaptures = false;
    Mesh->bVisibleInRealTimeSkyCaptures = false;
    Mesh->bVisibleInRayTracing = false;
    Mesh->bReceivesDecals = false;
    Mesh->bReceiveMobileCSMShadows = false;
    Mesh->bUseDefaultCollision = false;
    // With all three channels off no light in the level shades the card, so the portal picture is
    // not lit a second time.
    Mesh->SetLightingChannels(false, false, false);
}

// A default asset, loaded by path once while it stays loaded: every portal's construction asks for the
// same few, and finding one by its path costs more than the rest of setting a mesh up.
template <typename T>
struct TDefaultAsset
{
    const char* Path;
    // Held weakly, so this cache does not keep an asset in memory; once it has been collected, Get
    // loads it again.
    TWeakObjectPtr<T> Loaded;

    T* Get()
    {
        if (T* Found = Loaded.Get())
            return Found;
        // A failed load yields null, which is stored like any result, so the next call tries the
        // path again.
        T* Found = LoadObject<T>(nullptr, Path);
        Loaded = Found;
        return Found;
    }
};

// Gives Mesh a default mesh and material 0 unless content assigned a mesh already.
void LoadDefaultAssets(UStaticMeshComponent* Mesh, TDefaultAsset<UStaticMesh>& MeshAsset,
                       TDefaultAsset<UMaterialInterface>& MaterialAsset)
{
    // An assigned mesh also protects its materials: neither slot is touched, even when only the
    // material would differ from the default.
    if (!Mesh || Mesh->GetStaticMesh())
        return;
    UStaticMesh* Loaded = MeshAsset.Get();
    UMaterialInterface* Material = MaterialAsset.Get();
    Mesh->SetStaticMesh(Loaded);
    Mesh->SetMaterial(0, Material);
}

// Made on first use, so that a construction during static initialisation still finds them.
struct FDefaultAssets
{
    TDefaultAsset<UStaticMesh> Mesh{DefaultMeshPath, nullptr};
    TDefaultAsset<UStaticMesh> BorderMesh{BorderMeshPath, nullptr};
    TDefaultAsset<UMaterialInterface> PortalMaterial{PortalMaterialPath, nullptr};
    TDefaultAsset<UMaterialInterface> CoverMaterial{CoverMaterialPath, nullptr};
    TDefaultAsset<UMaterialInterface> BorderMaterial{BorderMaterialPath, nullptr};
};
FDefaultAssets& DefaultAssets()
{
    // A function-local static is built during the first call, so it does not depend on the order
    // in which source files initialise their globals.
    static FDefaultAssets Assets;
    return Assets;
}
} // namespace

// Builds the component tree and its fixed settings. Sizes and default assets are left to
// OnConstruction, which runs once the instance's own property values are in place.
AQM_PortalActor::AQM_PortalActor()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickInterval = 0.0f;
    // The actor itself does not replicate; its relevance to the local player is reported through
    // the net player component instead, as in EndPlay and Tick.
    bReplicates = false;
    bOnlyRelevantToOwner = true;
    SetCanBeDamaged(false);

    if (!GetRootComponent())
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("DefaultSceneRoot")));
    USceneComponent* Root = GetRootComponent();

    PortalMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("PortalMeshComponent0"));
    if (PortalMeshComponent)
    {
        PortalMeshComponent->SetupAttachment(Root);
        ApplyMeshSettings(PortalMeshComponent);
        // Keeps portal surfaces out of every scene capture. The mesh shows the render target that
        // the capture writes, so drawing it there would feed the picture back into itself.
        PortalMeshComponent->bHiddenInSceneCapture = true;
    }

    PortalCoverComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("PortalBackingComponent0"));
    if (PortalCoverComponent)
    {
        PortalCoverComponent->SetupAttachment(Root);
        ApplyMeshSettings(PortalCoverComponent);
        // Sits 0.15 units in front of the portal mesh, on the viewer's side. The gap keeps the two
        // cards from fighting over depth and lets the cover hide the picture until it fades.
        PortalCoverComponent->SetRelativeLocation(FVector(0.15, 0.0, 0.0));
    }

    PortalBorderComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("PortalBorderComponent0"));
    if (PortalBorderComponent)
    {
        PortalBorderComponent->SetupAttachment(Root);
        PortalBorderComponent->SetRelativeRotation(FRotator(-90.0, 0.0, 0.0));
        // Unlike the mesh and the cover, the frame is solid, so travellers have to go through the
        // opening.
        PortalBorderComponent->SetCollisionProfileName(FName("BlockAll"), true);
        PortalBorderComponent->SetMobility(EComponentMobility::Movable);
        PortalBorderComponent->SetGenerateOverlapEvents(false);
        PortalBorderComponent->bUseDefaultCollision = false;
    }

    EntranceBoxComponent = CreateDefaultSubobject<UBoxComponent>(TEXT("EntranceBoxComponent0"));
    if (EntranceBoxComponent)
    {
        EntranceBoxComponent->SetupAttachment(Root);
        EntranceBoxComponent->ShapeColor = FColor(100, 255, 100, 255);
        // A placeholder extent: ApplyPortalSize replaces it on construction.
        EntranceBoxComponent->SetBoxExtent(FVector(40.0, 40.0, 40.0), true);
        EntranceBoxComponent->SetCollisionProfileName(FName("OverlapAllDynamic"), true);
    }

    SceneCaptureComponent =
        CreateDefaultSubobject<USceneCaptureComponent2D>(TEXT("PortalSceneCaptureComponent0"));
    if (SceneCaptureComponent)
    {
        SceneCaptureComponent->SetupAttachment(Root);
        // Both automatic triggers are off, so a picture is taken when UpdatePortalCapture asks for
        // one. If bCaptureOnMovement is turned on, OnViewMoved starts the capturing instead of
        // Tick.
        SceneCaptureComponent->bCaptureEveryFrame = false;
        SceneCaptureComponent->bCaptureOnMovement = false;
        // Keeps the view's history between captures, which temporal effects need because captures
        // here are throttled and not taken every frame.
        SceneCaptureComponent->bAlwaysPersistRenderingState = true;
        // Linear colour from before tone mapping, so the main view can tone map the portal picture
        // along with the rest of the scene.
        SceneCaptureComponent->CaptureSource = SCS_SceneColorHDR;
        // Distances count three times as far when a level of detail is picked: an object 1000
        // units away is drawn as if it were 3000 away.
        SceneCaptureComponent->LODDistanceFactor = 3.0f;

        // Portal pictures are small and many: lower the expensive effects.
        FPostProcessSettings Settings;
        // A post-process value takes effect only when its bOverride_ flag is set, so each setting
        // below comes as a pair; changing a value without its flag does nothing.
        Settings.bOverride_SceneFringeIntensity = true;
        Settings.SceneFringeIntensity = 0.0f;
        Settings.bOverride_FilmGrainIntensity = true;
        Settings.FilmGrainIntensity = 0.0f;
        Settings.bOverride_AmbientOcclusionQuality = true;
        Settings.AmbientOcclusionQuality = 0.0f;
        Settings.bOverride_MotionBlurAmount = true;
        Settings.MotionBlurAmount = 0.0f;
        Settings.bOverride_DynamicGlobalIlluminationMethod = true;
        // Lumen is kept for both lighting and reflections, with its quality and update speeds
        // lowered, so the view through the portal stays close in look to a Lumen-lit world.
        Settings.DynamicGlobalIlluminationMethod = EDynamicGlobalIlluminationMethod::Lumen;
        Settings.bOverride_LumenSceneLightingQuality = true;
        Settings.LumenSceneLightingQuality = 0.5f;
        Settings.bOverride_LumenSceneDetail = true;
        Settings.LumenSceneDetail = 0.5f;
        Settings.bOverride_LumenSceneLightingUpdateSpeed = true;
        Settings.LumenSceneLightingUpdateSpeed = 0.75f;
        Settings.bOverride_LumenFinalGatherQuality = true;
        Settings.LumenFinalGatherQuality = 0.5f;
        Settings.bOverride_LumenFinalGatherLightingUpdateSpeed = true;
        Settings.LumenFinalGatherLightingUpdateSpeed = 0.75f;
        Settings.bOverride_LumenSurfaceCacheResolution = true;
        Settings.LumenSurfaceCacheResolution = 0.5f;
        Settings.bOverride_ReflectionMethod = true;
        Settings.ReflectionMethod = EReflectionMethod::Lumen;
        Settings.bOverride_LumenReflectionQuality = true;
        Settings.LumenReflectionQuality = 0.75f;
        Settings.bOverride_LumenRayLightingMode = true;
        // Reflections take their lighting from the surface cache instead of evaluating it at each
        // ray hit, which is the cheaper mode.
        Settings.LumenRayLightingMode = ELumenRayLightingModeOverride::SurfaceCache;
        Settings.bOverride_LumenFrontLayerTranslucencyReflections = true;
        Settings.LumenFrontLayerTranslucencyReflections = false;
        Settings.bOverride_ScreenSpaceReflectionQuality = true;
        Settings.ScreenSpaceReflectionQuality = 0.0f;
        SceneCaptureComponent->PostProcessSettings = Settings;
    }
}

// Fills empty mesh slots first and then applies the sizes. It can run many times for one actor,
// and repeated runs are harmless because assigned meshes are skipped and sizes are set outright.
void AQM_PortalActor::OnConstruction(const FTransform& /*Transform*/)
{
    FDefaultAssets& Assets = DefaultAssets();
    LoadDefaultAssets(PortalMeshComponent, Assets.Mesh, Assets.PortalMaterial);
    LoadDefaultAssets(PortalCoverComponent, Assets.Mesh, Assets.CoverMaterial);
    // ClearBorder only withholds the default frame; a border mesh that is already assigned stays
    // in place.
    if (!ClearBorder)
        LoadDefaultAssets(PortalBorderComponent, Assets.BorderMesh, Assets.BorderMaterial);
    ApplyPortalSize();
}

// Also called from InitPortalRendering, so sizes changed after construction are picked up when
// rendering is set up. A later change needs another call to show.
void AQM_PortalActor::ApplyPortalSize()
{
    // X and Y swap because the mesh's local X stands vertical. A PortalSize of (1, 2), one wide
    // and two high, gives the scale (2, 1, 1).
    const FVector MeshScale(PortalSize.Y, PortalSize.X, 1.0);
    if (PortalMeshComponent)
        PortalMeshComponent->SetRelativeScale3D(MeshScale);
    if (PortalCoverComponent)
        PortalCoverComponent->SetRelativeScale3D(MeshScale);
    // The frame is scaled to nine tenths of the portal and doubled in depth: a PortalSize of (1,
    // 2) gives (1.8, 0.9, 2).
    if (PortalBorderComponent)
        PortalBorderComponent->SetRelativeScale3D(FVector(0.9 * PortalSize.Y, 0.9 * PortalSize.X, 2.0));
    if (EntranceBoxComponent)
    {
        // Extents are half sizes, so the box is 96 units deep. Centred at -32 it reaches from 80
        // units behind the portal plane to 16 in front, and a traveller touches it just before
        // reaching the surface. Its width and height come from CollisionSize and do not follow
        // PortalSize.
        EntranceBoxComponent->SetBoxExtent(FVector(48.0, CollisionSize.X, CollisionSize.Y), true);
        EntranceBoxComponent->SetRelativeLocation(FVector(-32.0, 0.0, 0.0));
    }
}

void AQM_PortalActor::BeginPlay()
{
    Super::BeginPlay();
    const UWorld* World = GetWorld();
    // Editor and preview worlds stop here, so portals placed there join no hub.
    if (!World || !World->IsGameWorld())
        return;
    // Where portal logic does not run the actor stops ticking and leaves PortalHub unset, so
    // EndPlay finds nothing to unregister.
    if (!IsPortalLogicNetMode(this))
    {
        SetActorTickEnabled(false);
        return;
    }
    PortalHub = TSoftObjectPtr<AQM_PortalHub>(AQM_PortalHub::GetPortalHub(this));
    if (AQM_PortalHub* Hub = PortalHub.Get())
        Hub->RegisterPortal(this);
}

// Undoes BeginPlay, the binding of the local player and the rendering set-up. References are
// resolved for clean-up before they are reset, since the prerequisites and delegates can be
// removed only while their owners can still be found.
void AQM_PortalActor::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (AQM_PortalHub* Hub = PortalHub.Get())
    {
        Hub->UnregisterPortal(this);
        PortalHub.Reset();
    }
    if (IsPortalLogicNetMode(this))
    {
        // Out of play the portal is near nobody; told now, while the server can still resolve it.
        if (UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(this))
            Net->SetPortalRelevant(this, false);
        APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(this, 0);
        if (CameraManager)
        {
            if (UQM_PortalCameraManagerComponent* CameraComponent = LocalCameraComponent.Get())
                RemoveTickPrerequisiteComponent(CameraComponent);
            // Matches the prerequisites added in BindLocalPlayerComponents, which made the portal
            // tick after the camera and the controller had moved.
            RemoveTickPrerequisiteActor(CameraManager);
            RemoveTickPrerequisiteActor(UGameplayStatics::GetPlayerController(this, 0));
        }
        LocalPlayerCharacter.Reset();
        LocalCameraComponent.Reset();
        StartCapture = false;
        // Lets InitPortalRendering run in full again; while this flag is set it returns at once.
        bRenderingInitialised = false;
        if (SceneCaptureComponent)
            SceneCaptureComponent->TextureTarget = nullptr;
        // Drops this portal's reference without releasing the texture, because the partner portal
        // may be drawing into the same target.
        PortalRenderTarget = nullptr;
        TargetPortal.Reset();
        PortalMaterialInstance = nullptr;
        CoverMaterialInstance = nullptr;
        SetActorTickEnabled(false);
        if (EntranceBoxComponent)
            UnbindEntranceOverlap();
        if (ViewMovedHandle.IsValid())
        {
            // The handler sits on the camera manager's root, which can outlive this portal, so it
            // is taken off by the handle kept from binding.
            if (CameraManager && CameraManager->GetRootComponent())
                CameraManager->GetRootComponent()->TransformUpdated.Remove(ViewMovedHandle);
            ViewMovedHandle.Reset();
        }
    }
    // Outside the net mode check, as it copes with nothing having been recorded: it removes the
    // root's movement handler if there is one and clears the kept placement.
    ForgetPlacement();
    Super::EndPlay(EndPlayReason);
}

void AQM_PortalActor::UnbindEntranceOverlap()
{
    if (EntranceBoxComponent && EntranceBoxComponent->OnComponentBeginOverlap.IsBound())
        EntranceBoxComponent->OnComponentBeginOverlap.RemoveAll(this);
}

// Called from InitPortalRendering, so the entrance reacts to nobody before the portal's rendering
// has been set up.
void AQM_PortalActor::BindEntranceOverlap()
{
    if (!EntranceBoxComponent)
        return;
    // Removing first keeps a repeated call from leaving two bindings, which would handle one
    // overlap twice.
    UnbindEntranceOverlap();
    // The part after the class name must equal the name registered with the class above, as the
    // delegate finds its function by that name.
    EntranceBoxComponent->OnComponentBeginOverlap.__Internal_AddDynamic(
        this, QM::Detail::FunctionNameFromLiteral("&AQM_PortalActor::OnEntranceBeginOverlap"));
}

// Sorts whatever touches the entrance into two routes: the camera manager is handed to its own
// component, and any other actor needs a UQM_PortalActorComponent to travel. Everything else
// passes through without effect.
void AQM_PortalActor::OnEntranceBeginOverlap(UPrimitiveComponent* /*OverlappedComponent*/, AActor* OtherActor,
                                             UPrimitiveComponent* OtherComp, int32 /*OtherBodyIndex*/,
                                             bool /*bFromSweep*/, const FHitResult& /*SweepResult*/)
{
    if (!IsPortalLogicNetMode(this))
        return;
    // A component tagged as a portal twin must not start a journey of its own.
    if (OtherComp && OtherComp->ComponentHasTag(QM::Names::PortalTwinTag))
        return;
    AQM_PortalActor* Target = TargetPortal.Get();
    if (!Target || !OtherActor)
        return;

    // Handled first and always returning, so the camera manager never reaches the traveller route
    // below.
    if (Cast<APlayerCameraManager>(OtherActor))
    {
        UQM_PortalCameraManagerComponent* CameraComponent =
            OtherActor->FindComponentByClass<UQM_PortalCameraManagerComponent>();
        if (!CameraComponent)
            return;
        const UQM_PortalPlayerComponent* Player = CameraComponent->PlayerComponent.Get();
        // A player already at the target portal or already tracking one is left alone, so overlaps
        // during a passage do not restart it. IsNull asks whether a reference is set at all, so a
        // tracked portal that is currently unloaded still counts.
        if (!Player || Player->AtTargetPortal || !Player->TrackedPortal.IsNull())
            return;
        CameraComponent->OnCameraEnterPortal(this);
        return;
    }

    UQM_PortalActorComponent* Traveller = OtherActor->FindComponentByClass<UQM_PortalActorComponent>();
    // The same test as for the camera, here on the traveller's own state: one passage at a time.
    if (!Traveller || Traveller->AtTargetPortal || !Traveller->TrackedPortal.IsNull())
        return;
    // Both channels are passed, this portal's and the target's, before the traveller enters.
    Traveller->ApplyLightingChannels(PortalChannel, Target->PortalChannel);
    Traveller->EnterPortal(true, this);
}

// Places the capture where the viewer would be if carried through the pair, so it sees from the
// target's side what the viewer should see here. OnViewMoved calls it when the camera's root moves
// and this portal is faced.
void AQM_PortalActor::ComputePortalViewTransform(USceneComponent* ViewComponent)
{
    const AQM_PortalActor* Target = TargetPortal.Get();
    if (!ViewComponent || !Target || !SceneCaptureComponent)
        return;
    // A copy: both carries use the two transforms as they were before the capture moved, whatever
    // its move sets off.
    const FQM_PortalCarryCache Carry = QM::PortalMath::PairCarry(*this, *Target);
    const FRotator Rotation = QM::PortalMath::CarryRotation(Carry, ViewComponent->GetComponentQuat());
    // Set in world space, as the capture is attached to this portal's root while its view lies at
    // the target. A relative transform would be taken from the wrong portal.
    SceneCaptureComponent->SetWorldRotation(Rotation, false, nullptr, ETeleportType::None);
    const FVector Location = QM::PortalMath::CarryLocation(Carry, ViewComponent->GetComponentLocation());
    SceneCaptureComponent->SetWorldLocation(Location, false, nullptr, ETeleportType::None);
}
