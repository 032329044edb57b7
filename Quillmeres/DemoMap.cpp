/*
 * Builds the demo's two places in code: the hall's actors go straight into a world, while the cave
 * is handed to the level registry as a callback that fills a level. Both use one deferred-spawn
 * helper, except the stream manager, which is spawned by hand because its settings must be
 * complete before its construction finishes. Content classes are made on first use and then kept.
 * Actor names matter, since the game finds the cave's entrance and manager by name.
 */
#include "DemoMap.h"

#include "Actor.h"
#include "Camera/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/SpringArmComponent.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "SkeletalMesh.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/LevelBounds.h"
#include "Engine/LevelContentRegistry.h"
#include "GameFramework/PlayerStart.h"
#include "Level.h"
#include "QM_PortalActor.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "World.h"

namespace QM::Demo
{
namespace
{
// Spawns deferred, so that names and tags are in place when the actor begins play.
template <typename T>
T* Place(UWorld* World, const char* Name, const FVector& Location, double Yaw, ULevel* Level = nullptr,
         std::initializer_list<const char*> Tags = {}, UClass* Class = T::StaticClass())
{
    FActorSpawnParameters Params;
    Params.Name = FName(Name);
    Params.OverrideLevel = Level;
    Params.bDeferConstruction = true;
    // FRotator takes pitch, yaw and roll in that order, so an actor is only ever turned about the
    // vertical axis here.
    const FTransform Transform(FRotator(0.0, Yaw, 0.0), Location);
    T* Actor = World->SpawnActor<T>(Class, Transform, Params);
    for (const char* Tag : Tags)
        Actor->Tags.Add(FName(Tag));
    // Construction ends here, with the same transform that SpawnActor got; whatever begin play
    // must find has to be set above.
    Actor->FinishSpawning(Transform);
    return Actor;
}

template <typename TLight>
void PlaceLight(UWorld* World, ULevel* Level, const char* Name, const FVector& Location)
{
    AActor* Light = Place<AActor>(World, Name, Location, 0.0, Level);
    // A rootless actor takes its first scene component as root; place it, by the level's transform,
    // once it has one.
    Light->AddComponentByClass(TLight::StaticClass(), false, FTransform::Identity, false);
    // SetActorLocation takes world coordinates. With the cave at (5000, 0, 0) and turned by 90
    // degrees, the lamp's local (800, 0, 300) becomes (5000, 800, 300). Without a level, Location
    // is already a place in the world.
    Light->SetActorLocation(Level ? Level->LevelTransform.TransformPosition(Location) : Location);
}
// A lamp that makes its light only when it begins play.
UClass* LateLampClass()
{
    static UClass* Class = []
    {
        UClass* Made =
            UClass::CreateContentClass("/Game/Blueprints/BP_LateLamp.BP_LateLamp_C", AActor::StaticClass());
        Made->ImplementEvent<void()>("ReceiveBeginPlay",
                                     [](UObject* Self)
                                     {
                                         static_cast<AActor*>(Self)->AddComponentByClass(
                                             UPointLightComponent::StaticClass(), false, FTransform::Identity,
                                             false);
                                     });
        return Made;
    }();
    return Class;
}
} // namespace

UClass* PortalCharacterClass()
{
    static UClass* Class = []
    {
        // The character's default override below loads the mesh by this same path, so the factory
        // has to be registered before the first character is made.
        RegisterAssetFactory(
            "/Game/Characters/SK_Mannequin.SK_Mannequin",
            []
            {
                // RF_Standalone keeps the mesh from being collected while no character refers to
                // it.
                USkeletalMesh* Mesh = NewObject<USkeletalMesh>(
                    CreatePackage("/Game/Characters/SK_Mannequin"), USkeletalMesh::StaticClass(),
                    FName("SK_Mannequin"), RF_Public | RF_Standalone);
                // Half extents of 20, 20 and 85 give a diagonal of about 89.6, so a sphere of
                // radius 90 encloses the box.
                Mesh->SetBounds(FBoxSphereBounds(FVector::ZeroVector, FVector(20.0, 20.0, 85.0), 90.0));
                return Mesh;
            });
        UClass* Made = UClass::CreateContentClass("/Game/Blueprints/BP_PortalCharacter.BP_PortalCharacter_C",
                                                  ACharacter::StaticClass());
        Made->AddDefaultOverride(
            [](UObject* Object)
            {
                auto* Character = static_cast<ACharacter*>(Object);
                auto* Arm = NewObject<USpringArmComponent>(Character, USpringArmComponent::StaticClass(),
                                                           FName("CameraBoom"));
                Arm->SetupAttachment(Character->GetCapsuleComponent());
                Arm->TargetArmLength = 300.0f;
                // The arm follows the control rotation, so turning the controller at a crossing
                // turns the view with it.
                Arm->bUsePawnControlRotation = true;
                auto* Camera = NewObject<UCameraComponent>(Character, UCameraComponent::StaticClass(),
                                                           FName("FollowCamera"));
                // The socket is the far end of the arm; without it the camera would sit at the
                // arm's origin, inside the capsule.
                Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
                NewObject<UQM_PortalNetPlayerComponent>(
                    Character, UQM_PortalNetPlayerComponent::StaticClass(), FName("PortalNet"));
                Character->GetMesh()->SetSkeletalMeshAsset(
                    LoadObject<USkeletalMesh>(nullptr, "/Game/Characters/SK_Mannequin.SK_Mannequin"), true);
            });
        return Made;
    }();
    return Class;
}

void BuildHall(UWorld* World, const FHallContent& Content)
{
    auto* Mode = Place<AGameModeBase>(World, "GameMode", FVector::ZeroVector, 0.0);
    Mode->DefaultPawnClass = PortalCharacterClass();

    // The world's settings: streaming delays short enough for a walk of half a minute.
    auto* Hub = Place<AQM_PortalHub>(World, "PortalHub", FVector::ZeroVector, 0.0);
    Hub->LevelHiddenDelaySeconds = 3.0f;
    Hub->LevelUnloadDelaySeconds = 4.0f;
    Hub->MaxTickDelaySeconds = 0.25f;
    if (Content.PlayerClass)
        Hub->DefaultPortalPlayerClass = Content.PlayerClass;
    if (Content.CameraClass)
        Hub->DefaultPortalCameraManagerClass = Content.CameraClass;

    Place<APlayerStart>(World, "PlayerStart", PlayerStart, 0.0);

    AQM_PortalActor* HallA =
        Place<AQM_PortalActor>(World, "HallPortalA", FVector(600.0, 400.0, 100.0), 180.0);
    AQM_PortalActor* HallB =
        Place<AQM_PortalActor>(World, "HallPortalB", FVector(-600.0, 400.0, 100.0), 90.0);
    // Linked only now, because each portal is the other's target and both must exist first.
    HallA->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(HallB);
    HallB->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(HallA);

    AQM_PortalActor* Entrance =
        Place<AQM_PortalActor>(World, "CaveEntrance", FVector(1000.0, 0.0, 100.0), 180.0, nullptr, {"Cave"});
    FActorSpawnParameters Params;
    Params.Name = FName("CaveManager");
    Params.bDeferConstruction = true;
    // This transform places the whole cave: its local +X becomes the world's +Y.
    const FTransform At(CaveRotation, CaveOrigin);
    auto* Manager = World->SpawnActor<AQM_PortalLevelStreamManager>(
        Content.ManagerClass ? Content.ManagerClass : AQM_PortalLevelStreamManager::StaticClass(), At,
        Params);
    Manager->LevelToLoad = TSoftObjectPtr<UWorld>(FSoftObjectPath(CaveLevel));
    FQM_PortalPairs Pair;
    // Only the entrance can be named, as the exit is an actor of a level that is not loaded yet.
    // Both portals carry the tag "Cave".
    Pair.Entrance = TSoftObjectPtr<AQM_PortalActor>(Entrance);
    Manager->PortalPairs.Add(Pair);
    // The game's pair check expects the exit on UseChannel and the entrance on ResetChannel, and
    // its light check expects the whole cave on UseChannel.
    Manager->UseChannel = EQM_LightChannels::Channel1;
    Manager->ResetChannel = EQM_LightChannels::Channel0;
    Manager->FinishSpawning(At);
}

void RegisterCaveLevel(bool bLateLamp)
{
    // Placed by the manager's level transform: local (0, 0, 0) is the cave's origin.
    FLevelContentRegistry::RegisterLevelAsset(
        "/Game/Maps/Cave",
        [bLateLamp](UWorld* World, ULevel* Level)
        {
            Place<AQM_PortalActor>(World, "CaveExit", FVector(0.0, 0.0, 100.0), 0.0, Level, {"Cave"});
            ALevelBounds* Bounds =
                Place<ALevelBounds>(World, "CaveBounds", FVector(1000.0, 0.0, 200.0), 0.0, Level);
            // The scale is the size of the box. Centred on local X 1000 and 2200 long, it spans X
            // from -100 to 2100, which holds both the exit at 0 and the lamp at 800.
            Bounds->SetActorScale3D(FVector(2200.0, 2000.0, 600.0));
            if (bLateLamp)
                Place<AActor>(World, "CaveLamp", FVector(800.0, 0.0, 300.0), 0.0, Level, {}, LateLampClass());
            else
                PlaceLight<UPointLightComponent>(World, Level, "CaveLamp", FVector(800.0, 0.0, 300.0));
            PlaceLight<UDirectionalLightComponent>(World, Level, "CaveSun", FVector(0.0, 0.0, 1000.0));
        });
}
} // namespace QM::Demo
