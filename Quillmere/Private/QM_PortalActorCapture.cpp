// The portal's view capture: binding the local player's components, the one-time rendering set-up,
// the facing test, the cover fade, the throttled capture requests and the capture's placement.
#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetMaterialLibrary.h"
#include "Level.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "QM_ConsoleVariables.h"
#include "QM_PortalActor.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "Quillmere.h"
#include "WorldPartition/WorldPartition.h"
#include "WorldPartition/WorldPartitionStreamingSourceComponent.h"
#include "World.h"

namespace
{
constexpr float ViewDirectionLimit = 0.45f;
constexpr double NormalisingLimit = 1e-8;
constexpr float RecentRenderTolerance = 0.1f;
constexpr double ClipPlaneSetback = 2.0;
const FName RenderTextureParameter("RenderTexture");
const FName OpacityParameter("Opacity");

bool IsUsable(const UTextureRenderTarget2D* Target)
{
    return IsValid(Target);
}

// The dynamic instance of a mesh's material 0: the material itself when it already is one.
UMaterialInstanceDynamic* MakeDynamicMaterial(UStaticMeshComponent* Mesh, UWorld* World, bool bIsCover)
{
    if (!Mesh)
        return nullptr;
    UMaterialInterface* Material = Mesh->GetMaterial(0);
    if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Material))
        return Existing;
    UMaterialInstanceDynamic* Made = UKismetMaterialLibrary::CreateDynamicMaterialInstance(
        World ? World->PersistentLevel : nullptr, Material);
    if (!Made)
        return nullptr;
    if (bIsCover)
        Made->SetScalarParameterValue(OpacityParameter, 1.0f);
    Mesh->SetMaterial(0, Made);
    return Made;
}

// The portal's GetWorld, read inline from the level the actor keeps: every tick asks, and the virtual
// call would cost about a nanosecond of it.
UWorld* WorldOfPortal(const AActor* Portal)
{
    const ULevel* Level = Portal->GetLevel();
    return Level ? Level->OwningWorld : nullptr;
}

// The hub's frame for a portal of World; none without a hub.
FQM_PortalFrame* PortalFrameOf(AQM_PortalHub* Hub, UWorld* World)
{
    return Hub ? Hub->GetPortalFrame(World) : nullptr;
}

ACharacter* PlayerCharacter0(FQM_PortalFrame* Frame, const AActor* Portal)
{
    return Frame ? Frame->GetPlayerCharacter() : UGameplayStatics::GetPlayerCharacter(Portal, 0);
}

// Capture interval by distance band; below 300 units a capture may follow on every tick.
float CaptureInterval(float Distance)
{
    if (Distance < 700.0f)
        return 0.005f;
    if (Distance < 1000.0f)
        return 0.01f;
    if (Distance < 1500.0f)
        return 0.0125f;
    if (Distance < 2000.0f)
        return 0.015f;
    return 0.08f;
}
} // namespace

void AQM_PortalActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = WorldOfPortal(this);
    // What is the same for every portal in this frame comes from the hub's frame; without a hub of
    // this world, from the engine.
    AQM_PortalHub* Hub = PortalHub.Get();
    FQM_PortalFrame* Frame = PortalFrameOf(Hub, World);
    if (!(Frame ? Frame->bPortalLogicNetMode : IsPortalLogicNetMode(this)))
        return;
    // Binding has nothing to do once both references are set, which is every tick but the first few;
    // only binding can change what the hub reference resolves to.
    if (LocalPlayerCharacter.IsNull() || LocalCameraComponent.IsNull())
    {
        BindLocalPlayerComponents();
        if (AQM_PortalHub* After = PortalHub.Get(); After != Hub)
        {
            Hub = After;
            Frame = PortalFrameOf(Hub, World);
        }
    }
    // A portal at rest (set up, cover opaque, not capturing, mesh hidden) that the camera cannot be
    // facing has nothing to do, whatever the checks below would find; most portals of a world are
    // such a portal in most frames, so this is asked first and from the portal's own kept state.
    if (bRenderingInitialised && !StartCapture && CoverOpacity == 1.0f && AppliedCoverOpacity == 1.0f &&
        !(Hub && Hub->DynamicallySetNetRelevance && World && World->GetNetMode() != NM_Standalone) &&
        IsSurelyUnfaced(LocalCameraComponent.Get()) && IsMeshSurelyHidden())
        return;
    AQM_PortalActor* Target = TargetPortal.Get();
    if (!Hub || !PlayerCharacter0(Frame, this) || !Target)
        return;
    if (!bRenderingInitialised)
    {
        InitPortalRendering();
        return;
    }
    if (!World || !(Frame ? Frame->bGameWorld : World->IsGameWorld()))
        return;

    // A standalone game has no network component to ask (GetLocalNetPlayerComponent yields none there),
    // so the lookup is skipped.
    if (Hub->DynamicallySetNetRelevance && World->GetNetMode() != NM_Standalone)
    {
        if (UQM_PortalNetPlayerComponent* Net =
                Frame ? Frame->GetLocalNetPlayerComponent() : GetLocalNetPlayerComponent(this))
        {
            const AActor* NetOwner = Net->GetOwner();
            const FVector OwnerLocation = NetOwner ? NetOwner->GetActorLocation() : FVector::ZeroVector;
            Net->SetPortalRelevant(this, FVector::Dist(GetActorLocation(), OwnerLocation) <=
                                             double(MaxCaptureUpdateDistance));
        }
    }

    // Nothing of the cover's update moves the camera or the portal, so one look serves both.
    const FCameraView View = ViewCamera();
    UpdateCoverOpacity(View);
    if (IsViewerFacingPortal(View))
    {
        const bool bOnMovement = SceneCaptureComponent && SceneCaptureComponent->bCaptureOnMovement;
        if (!bOnMovement && !StartCapture)
            SetPairStreamingSources(true);
        if (!bOnMovement)
            StartCapture = true;
        UpdatePortalCapture();
    }
    else
    {
        if (StartCapture)
            SetPairStreamingSources(false);
        if (UStaticMeshComponent* Mesh = PortalMeshComponent; Mesh && Mesh->IsVisible())
            Mesh->SetVisibility(false, true);
        StartCapture = false;
    }
}

void AQM_PortalActor::SetPairStreamingSources(bool bEnabled)
{
    AQM_PortalActor* Target = TargetPortal.Get();
    if (!Target || !StreamingSourceComponent || !Target->StreamingSourceComponent)
        return;
    Target->StreamingSourceComponent->bStreamingSourceEnabled = bEnabled;
    StreamingSourceComponent->bStreamingSourceEnabled = bEnabled;
}

void AQM_PortalActor::BindLocalPlayerComponents()
{
    FQM_PortalFrame* Frame = PortalFrameOf(PortalHub.Get(), GetWorld());
    if (LocalPlayerCharacter.IsNull())
    {
        ACharacter* Character = PlayerCharacter0(Frame, this);
        LocalPlayerCharacter = TSoftObjectPtr<ACharacter>(Character);
        if (Character)
        {
            if (!Character->FindComponentByClass<UQM_PortalPlayerComponent>())
            {
                if (AQM_PortalHub* Hub = PortalHub.Get())
                    Character->AddComponentByClass(Hub->DefaultPortalPlayerClass.Get(), false,
                                                   FTransform::Identity, false);
            }
            AddTickPrerequisiteActor(Frame ? Frame->GetPlayerController()
                                           : UGameplayStatics::GetPlayerController(this, 0));
        }
    }

    // The camera manager is looked up only while the camera component is still to be bound.
    APlayerCameraManager* CameraManager = nullptr;
    if (LocalCameraComponent.IsNull())
        CameraManager =
            Frame ? Frame->GetPlayerCameraManager() : UGameplayStatics::GetPlayerCameraManager(this, 0);
    if (CameraManager)
    {
        UQM_PortalCameraManagerComponent* CameraComponent =
            CameraManager->FindComponentByClass<UQM_PortalCameraManagerComponent>();
        LocalCameraComponent = TSoftObjectPtr<UQM_PortalCameraManagerComponent>(CameraComponent);
        USceneComponent* ViewRoot = CameraManager->GetRootComponent();
        if (CameraComponent && CameraComponent->CameraOwner && ViewRoot)
        {
            AddTickPrerequisiteComponent(CameraComponent);
            AddTickPrerequisiteActor(CameraManager);
            ViewMovedHandle = ViewRoot->TransformUpdated.AddUObject(this, &AQM_PortalActor::OnViewMoved);
        }
        else
        {
            LocalCameraComponent.Reset();
        }
    }
}

void AQM_PortalActor::InitPortalRendering()
{
    if (!IsPortalLogicNetMode(this) || bRenderingInitialised)
        return;
    bRenderingInitialised = true;

    UWorld* World = GetWorld();
    if (!StreamingSourceComponent && UWorldPartition::IsPartitionedWorld(World))
    {
        StreamingSourceComponent = FindComponentByClass<UWorldPartitionStreamingSourceComponent>();
        if (StreamingSourceComponent)
            StreamingSourceComponent->bStreamingSourceEnabled = false;
    }

    if (!PortalMaterialInstance)
    {
        if (PortalMeshComponent)
            PortalMeshComponent->SetVisibility(false, true);
        PortalMaterialInstance = MakeDynamicMaterial(PortalMeshComponent, World, false);
        CoverMaterialInstance = MakeDynamicMaterial(PortalCoverComponent, World, true);
    }

    if (PortalMaterialInstance && SceneCaptureComponent && !IsUsable(SceneCaptureComponent->TextureTarget) &&
        !IsUsable(PortalRenderTarget))
    {
        UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(this);
        AQM_PortalActor* Target = TargetPortal.Get();
        AQM_PortalHub* Hub = PortalHub.Get();
        // The pair shares one target: the partner's, when it was set up first.
        if (Target && IsUsable(Target->PortalRenderTarget))
        {
            PortalRenderTarget = Target->PortalRenderTarget;
        }
        else
        {
            if (Net)
                PortalRenderTarget = UseOwnRenderTexture ? Net->CreatePlayerRenderTarget(Hub)
                                                         : Net->GetPlayerRenderTarget(Hub);
            else if (Hub)
                PortalRenderTarget =
                    UseOwnRenderTexture ? Hub->CreateOwnRenderTarget() : Hub->GetSharedRenderTarget();
        }
        if (IsUsable(PortalRenderTarget))
        {
            PortalMaterialInstance->SetTextureParameterValue(RenderTextureParameter, PortalRenderTarget);
            SceneCaptureComponent->TextureTarget = PortalRenderTarget;
        }
    }

    BindEntranceOverlap();
    ApplyPortalSize();
    StartCapture = false;
    SetActorTickEnabled(true);
}

AQM_PortalActor::FCameraView AQM_PortalActor::ViewCamera() const
{
    FCameraView View;
    View.Camera = LocalCameraComponent.Get();
    if (View.Camera)
    {
        View.ToCamera = View.Camera->GetCameraLocation() - GetActorLocation();
        View.Distance = View.ToCamera.Size();
    }
    return View;
}

USceneComponent* AQM_PortalActor::GetPlacedRoot() const
{
    // As the actor's location does, a root destroyed but not yet freed still counts (and asking so
    // reads only the object array, not the root).
    return static_cast<USceneComponent*>(PlacedRoot.GetWeak().Get(true));
}

void AQM_PortalActor::ForgetPlacement()
{
    if (USceneComponent* Old = GetPlacedRoot(); Old && RootMovedHandle.IsValid())
        Old->TransformUpdated.Remove(RootMovedHandle);
    RootMovedHandle.Reset();
    PlacedRoot.Reset();
    bPlacementKnown = false;
}

// Inline, as is IsMeshSurelyHidden: both are private and called from this file only, every tick of an
// idle portal.
inline void AQM_PortalActor::UpdatePlacement()
{
    // The same root reference as when it last was the placed root, and no object marked as garbage or
    // freed since: both still resolve as they did, so neither is looked up.
    const uint64 Generation = QM::Detail::GetObjectGarbageGeneration();
    if (bPlacementKnown && PlacementGeneration == Generation &&
        RootComponent.GetWeak() == PlacedRoot.GetWeak())
        return;
    USceneComponent* Root = RootComponent.Get();
    if (bPlacementKnown && Root == GetPlacedRoot() && (Root || PlacedRoot.IsExplicitlyNull()))
    {
        PlacementGeneration = Generation;
        return;
    }
    ForgetPlacement();
    PlacedRoot = Root;
    bPlacementKnown = true;
    PlacementGeneration = Generation;
    PlacedLocation = GetActorLocation();
    if (Root)
        RootMovedHandle = Root->TransformUpdated.AddUObject(this, &AQM_PortalActor::OnRootMoved);
}

void AQM_PortalActor::OnRootMoved(USceneComponent* UpdatedComponent,
                                  EUpdateTransformFlags /*UpdateTransformFlags*/, ETeleportType /*Teleport*/)
{
    if (!UpdatedComponent || UpdatedComponent != GetPlacedRoot())
        return;
    PlacedLocation = UpdatedComponent->GetComponentLocation();
}

inline bool AQM_PortalActor::IsMeshSurelyHidden()
{
    const uint64 Generation = USceneComponent::GetVisibilityGeneration();
    // The portal mesh is still the one seen hidden and no flag changed since: it is still hidden, or
    // it was freed and there is no mesh. Either way nothing needs looking up.
    if (MeshSeenHiddenGeneration == Generation && PortalMeshComponent.GetWeak() == MeshSeenHidden.GetWeak())
        return true;
    UStaticMeshComponent* Mesh = PortalMeshComponent.Get();
    if (!Mesh)
        return true;
    if (Mesh->IsVisible())
        return false;
    MeshSeenHidden = Mesh;
    MeshSeenHiddenGeneration = Generation;
    return true;
}

bool AQM_PortalActor::IsSurelyUnfaced(const UQM_PortalCameraManagerComponent* Camera)
{
    if (!Camera)
        return true;
    UpdatePlacement();
    // The same distance, computed the same way, as the facing test's: it rules out exactly what that
    // test rules out by distance.
    if ((Camera->GetCameraLocation() - PlacedLocation).Size() < double(MaxCaptureUpdateDistance))
        return false;
    return !(Camera->CameraSphere && Camera->CameraSphere->IsOverlappingActor(this));
}

bool AQM_PortalActor::IsViewerFacingPortal()
{
    return IsViewerFacingPortal(ViewCamera());
}

bool AQM_PortalActor::IsViewerFacingPortal(const FCameraView& View) const
{
    const UQM_PortalCameraManagerComponent* Camera = View.Camera;
    if (!Camera)
        return false;
    // Whether the camera sphere touches this portal, asked of the sphere directly: the same answer as
    // looking for this portal among GetOverlappingPortals, without building that list every tick.
    if (Camera->CameraSphere && Camera->CameraSphere->IsOverlappingActor(this))
        return true;
    if (View.Distance >= double(MaxCaptureUpdateDistance))
        return false;
    FVector ToCamera = View.ToCamera;
    if (ToCamera.SizeSquared() > NormalisingLimit)
        ToCamera = ToCamera / View.Distance;
    const FVector Forward = GetActorForwardVector();
    if ((Forward | ToCamera) < 0.0)
        return false;
    return static_cast<float>(Forward | Camera->GetCameraForwardVector()) <= ViewDirectionLimit;
}

void AQM_PortalActor::UpdateCoverOpacity()
{
    UpdateCoverOpacity(ViewCamera());
}

void AQM_PortalActor::UpdateCoverOpacity(const FCameraView& View)
{
    if (!View.Camera || !CoverMaterialInstance)
        return;
    // The distance between the two, the same whichever way it is measured.
    float Distance = static_cast<float>(View.Distance);
    const float Limit = MaxCaptureUpdateDistance;
    float Opacity = 1.0f;
    if (Distance < Limit)
    {
        // While the cover was still mostly clear it stays clearer than the plain ratio, so it does not
        // pop in as the camera backs away.
        if (CoverOpacity < 0.5f)
            Distance += 500.0f * CoverOpacity - 250.0f;
        Opacity = FMath::Clamp(Distance / Limit, 0.0f, 1.0f);
    }
    CoverOpacity = Opacity;
    if (Opacity == AppliedCoverOpacity)
        return;
    CoverMaterialInstance->SetScalarParameterValue(OpacityParameter, Opacity);
    AppliedCoverOpacity = Opacity;
    if (!PortalMeshComponent)
        return;
    if (Opacity >= 1.0f && PortalMeshComponent->IsVisible())
        PortalMeshComponent->SetVisibility(false, true);
    else if (Opacity < 1.0f && !PortalMeshComponent->IsVisible())
        PortalMeshComponent->SetVisibility(true, true);
}

void AQM_PortalActor::UpdatePortalCapture()
{
    if (PortalMeshComponent && !PortalMeshComponent->IsVisible())
        PortalMeshComponent->SetVisibility(true, true);
    if (!StartCapture || !SceneCaptureComponent || !SceneCaptureComponent->TextureTarget)
        return;
    const UQM_PortalCameraManagerComponent* Camera = LocalCameraComponent.Get();
    const AQM_PortalActor* Target = TargetPortal.Get();
    const UWorld* World = GetWorld();
    if (!Camera || !Target || !WasRecentlyRendered(RecentRenderTolerance) || !World ||
        !(World->GetTimeSeconds() > double(NextCaptureTime)) || !IsViewerFacingPortal())
        return;

    const FVector TargetForward = Target->GetActorForwardVector();
    SceneCaptureComponent->bEnableClipPlane = true;
    SceneCaptureComponent->ClipPlaneBase = Target->GetActorLocation() - ClipPlaneSetback * TargetForward;
    SceneCaptureComponent->ClipPlaneNormal = TargetForward;

    const float FOV = Camera->GetCameraFOV();
    if (FOV > 0.0f)
    {
        SceneCaptureComponent->FOVAngle = FOV;
        ULocalPlayer* LocalPlayer = UGameplayStatics::GetLocalPlayer(this, 0);
        FViewport* Viewport = LocalPlayer && LocalPlayer->ViewportClient
                                  ? LocalPlayer->ViewportClient->GetGameViewport()
                                  : nullptr;
        if (CVarUseLocalProjectionData.GetValueOnGameThread() && Viewport)
        {
            FSceneViewProjectionData Projection;
            if (LocalPlayer->GetProjectionData(Viewport, Projection, -1))
            {
                SceneCaptureComponent->bUseCustomProjectionMatrix = true;
                SceneCaptureComponent->CustomProjectionMatrix = Projection.ProjectionMatrix;
            }
        }
    }

    SceneCaptureComponent->CaptureSceneDeferred();
    ComputeNextCaptureTime();

    if (SceneCaptureComponent->bCaptureOnMovement)
    {
        const UQM_PortalPlayerComponent* Player = Camera->PlayerComponent.Get();
        if (Player && !Player->TrackedPortal.Get())
            StartCapture = false;
    }
}

void AQM_PortalActor::ComputeNextCaptureTime()
{
    const UQM_PortalCameraManagerComponent* Camera = LocalCameraComponent.Get();
    const ACharacter* Character = LocalPlayerCharacter.Get();
    const UWorld* World = GetWorld();
    if (!Camera || !Character || !World)
        return;
    const FVector Location = GetActorLocation();
    const float ToCamera = static_cast<float>(FVector::Dist(Location, Camera->GetCameraLocation()));
    const float ToCharacter = static_cast<float>(FVector::Dist(Location, Character->GetActorLocation()));
    const float Distance = FMath::Min(ToCamera, ToCharacter);
    NextCaptureTime = Distance < 300.0f
                          ? 0.0f
                          : static_cast<float>(World->GetTimeSeconds() + double(CaptureInterval(Distance)));
}

void AQM_PortalActor::OnViewMoved(USceneComponent* UpdatedComponent,
                                  EUpdateTransformFlags /*UpdateTransformFlags*/, ETeleportType /*Teleport*/)
{
    if (IsSurelyUnfaced(LocalCameraComponent.Get()) || !IsViewerFacingPortal())
        return;
    ComputePortalViewTransform(UpdatedComponent);
    if (!SceneCaptureComponent || !SceneCaptureComponent->bCaptureOnMovement)
        return;
    if (!StartCapture)
        SetPairStreamingSources(true);
    StartCapture = true;
}
