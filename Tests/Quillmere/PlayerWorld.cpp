/*
 * Builds a small playable scene with two paired portals and one player, and keeps a text log of
 * what the portal components announce. Construct prepares the portals and classes, Start spawns
 * the player and runs one frame, and only then are Player and Camera looked up. The content
 * classes are built once per process and shared by successive scenes, so their callbacks find the
 * current log through the file-wide GPlayerWorld pointer. Only one scene should therefore be alive
 * at a time, and Bind, Walk and Place need a finished Start.
 */
#include "PlayerWorld.h"

#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/GameModeBase.h"
#include "SkeletalMesh.h"

#include <cstdio>

IMPLEMENT_CLASS(AQM_TestPlayerCharacter, "/Script/QuillmereTests")

namespace
{
FPlayerWorld* GPlayerWorld = nullptr;

void Record(const FString& Line)
{
    // Lines recorded while no scene is registered are dropped.
    if (GPlayerWorld)
        GPlayerWorld->Events.Add(Line);
}

FString Side(bool bAtTarget)
{
    return bAtTarget ? FString("target") : FString("tracked");
}

FString MeshName(const USkeletalMeshComponent* Mesh)
{
    if (!Mesh)
        return FString("none");
    // Player stays null until the end of Start, so a twin reported during the first frame is
    // logged as "mesh" and not as "twin".
    const auto* Player = GPlayerWorld ? GPlayerWorld->Player : nullptr;
    if (Player && Mesh == Player->PortalTwin.Get())
        return FString("twin");
    return FString("mesh");
}
} // namespace

AQM_TestPlayerCharacter::AQM_TestPlayerCharacter()
{
    Arm = CreateDefaultSubobject<USpringArmComponent>(FName("CameraBoom"));
    Arm->SetupAttachment(GetCapsuleComponent());
    Arm->bUsePawnControlRotation = true;
    Camera = CreateDefaultSubobject<UCameraComponent>(FName("FollowCamera"));
    Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
    GetMesh()->SetSkeletalMeshAsset(TestCharacterMeshAsset(), true);
}

USkeletalMesh* TestCharacterMeshAsset()
{
    static USkeletalMesh* Asset = []
    {
        // An asset: public and standalone, so no world's garbage collection takes it.
        USkeletalMesh* Made = NewObject<USkeletalMesh>(CreatePackage(FString("/Game/Tests/SK_TestMannequin")),
                                                       USkeletalMesh::StaticClass(),
                                                       FName("SK_TestMannequin"), RF_Public | RF_Standalone);
        Made->SetBounds(FBoxSphereBounds(FVector::ZeroVector, FVector(20.0, 20.0, 80.0), 85.0));
        return Made;
    }();
    return Asset;
}

UClass* RecordingPlayerClass()
{
    // The static keeps one class for the whole process. Its callbacks outlive any single scene,
    // which is why they capture nothing and go through Record.
    static UClass* Class = []
    {
        UClass* C = UClass::CreateContentClass("/Game/Tests/BP_RecordingPlayer.BP_RecordingPlayer_C",
                                               UQM_PortalPlayerComponent::StaticClass());
        C->ImplementEvent<void()>("CreatePortalTwin", [](UObject*) { Record("CreatePortalTwin"); });
        C->ImplementEvent<void()>("PreTeleportCallBack", [](UObject*) { Record("PreTeleportCallBack"); });
        C->ImplementEvent<void()>("PostTeleportCallBack", [](UObject*) { Record("PostTeleportCallBack"); });
        C->ImplementEvent<void(bool, FVector, FRotator)>(
            "ActivePortalCallBack", [](UObject*, bool bAtTarget, FVector, FRotator)
            { Record("ActivePortalCallBack " + Side(bAtTarget)); });
        // The delegate recorders log names starting with "On", which keeps a broadcast apart from
        // the event of the same step. They stay silent until Bind attaches them by these function
        // names.
        C->AddContentFunction<void()>("HeardPre", [](UObject*) { Record("OnPreTelelportCallBack"); });
        C->AddContentFunction<void()>("HeardPost", [](UObject*) { Record("OnPostTelelportCallBack"); });
        C->AddContentFunction<void(bool, FVector, FRotator)>(
            "HeardActive", [](UObject*, bool bAtTarget, FVector, FRotator)
            { Record("OnActivePortalCallBack " + Side(bAtTarget)); });
        return C;
    }();
    return Class;
}

UClass* RecordingCameraClass()
{
    static UClass* Class = []
    {
        UClass* C = UClass::CreateContentClass("/Game/Tests/BP_RecordingCamera.BP_RecordingCamera_C",
                                               UQM_PortalCameraManagerComponent::StaticClass());
        C->ImplementEvent<void(bool, USkeletalMeshComponent*, FVector, FRotator)>(
            "TeleportCallBack",
            [](UObject* Self, bool bAtTarget, USkeletalMeshComponent* Mesh, FVector, FRotator)
            {
                const auto* Camera = static_cast<UQM_PortalCameraManagerComponent*>(Self);
                // The cut flag is read while the event runs, as it describes the current frame
                // only. With the twin at the target during a cut, the line reads "TeleportCallBack
                // target twin cut".
                const bool bCut = Camera->CameraOwner && Camera->CameraOwner->bGameCameraCutThisFrame;
                Record("TeleportCallBack " + Side(bAtTarget) + " " + MeshName(Mesh) + (bCut ? " cut" : ""));
            });
        C->AddContentFunction<void(bool, USkeletalMeshComponent*, FVector, FRotator)>(
            "HeardTeleport", [](UObject*, bool bAtTarget, USkeletalMeshComponent* Mesh, FVector, FRotator)
            { Record("OnTelelportCallBack " + Side(bAtTarget) + " " + MeshName(Mesh)); });
        C->AddContentFunction<void(bool, FVector, FRotator)>(
            "HeardActivate",
            [](UObject*, bool bSeparated, FVector, FRotator) {
                Record(bSeparated ? "OnActivatePortalCallBack separated" : "OnActivatePortalCallBack joined");
            });
        return C;
    }();
    return Class;
}

void FPlayerWorld::Construct()
{
    // Registered first, so that events raised during setup or the first frame already reach the
    // log.
    GPlayerWorld = this;
    A = W.Portal(FVector(1000.0, 0.0, PortalHeight), 180.0);
    B = W.Portal(FVector(0.0, 5000.0, PortalHeight), 90.0);
    FPortalWorld::Pair(A, B);
    AQM_PortalHub* Hub = W.Hub();
    Hub->DefaultPortalPlayerClass = RecordingPlayerClass();
    Hub->DefaultPortalCameraManagerClass = RecordingCameraClass();
    // Must be set before Start, where CreatePlayer spawns the pawn from this class.
    AGameModeBase::FindOrSpawn(W.World)->DefaultPawnClass = AQM_TestPlayerCharacter::StaticClass();
}

void FPlayerWorld::Start()
{
    PC = UGameplayStatics::CreatePlayer(W.World, 0, true);
    W.BeginPlay();
    Character = Cast<AQM_TestPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(W.World, 0));
    Character->SetActorLocation(FVector(500.0, 0.0, PortalHeight));
    PC->SetControlRotation(FRotator(0.0, 0.0, 0.0));
    W.Tick();
    // The components exist only after the frame above, so looking them up earlier would leave both
    // pointers null.
    Player = Character->FindComponentByClass<UQM_PortalPlayerComponent>();
    if (APlayerCameraManager* Manager = CameraManager())
        Camera = Manager->FindComponentByClass<UQM_PortalCameraManagerComponent>();
}

FPlayerWorld::~FPlayerWorld()
{
    // The world goes down here, while Events and GPlayerWorld still exist. Members die in reverse
    // order, so by the time W's own destructor runs, Events is already gone and a teardown event
    // would have nowhere to go.
    W.World->DestroyWorld();
    W.World = nullptr;
    GPlayerWorld = nullptr;
}

// Dereferences Player and Camera, which are still null in the setup callback, so call it only once
// the constructor has returned. Broadcasts made before that are not in the log.
void FPlayerWorld::Bind()
{
    Player->OnPreTelelportCallBack.__Internal_AddDynamic(Player, FName("HeardPre"));
    Player->OnPostTelelportCallBack.__Internal_AddDynamic(Player, FName("HeardPost"));
    Player->OnActivePortalCallBack.__Internal_AddDynamic(Player, FName("HeardActive"));
    Camera->OnTelelportCallBack.__Internal_AddDynamic(Camera, FName("HeardTeleport"));
    Camera->OnActivatePortalCallBack.__Internal_AddDynamic(Camera, FName("HeardActivate"));
}

void FPlayerWorld::Walk(int32 Frames, float DeltaSeconds)
{
    for (int32 I = 0; I < Frames; ++I)
    {
        // Yaw is read again each frame, so the walk follows a view that a teleport has turned.
        // Pitch is left out to keep the input level.
        PC->AddMovementInput(FRotator(0.0, PC->GetControlRotation().Yaw, 0.0).Vector());
        W.Tick(1, DeltaSeconds);
    }
}

FVector FPlayerWorld::ArmSocket() const
{
    return Character->Arm->GetSocketLocation(USpringArmComponent::SocketName);
}

APlayerCameraManager* FPlayerWorld::CameraManager() const
{
    return UGameplayStatics::GetPlayerCameraManager(W.World, 0);
}

void FPlayerWorld::Place(const FVector& Location, double Yaw)
{
    Character->SetActorLocation(Location);
    PC->SetControlRotation(FRotator(0.0, Yaw, 0.0));
    W.Tick();
}
