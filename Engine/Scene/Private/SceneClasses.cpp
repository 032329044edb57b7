// Reflection records of the scene classes, in package "/Script/Engine". Content binds to these names.
#include "Actor.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/ChildActorComponent.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Level.h"
#include "Materials/MaterialInterface.h"
#include "SkeletalMesh.h"
#include "StaticMesh.h"
#include "World.h"
#include "WorldSubsystem.h"

// The class records and the registration record at the end both take the package from this macro,
// so the two cannot drift apart. Changing the string changes the path under which content looks up
// all of these classes.
#define QM_ENGINE_PACKAGE "/Script/Engine"

// Classes without a builder lambda expose no properties or functions of their own here. UWorld and
// ULevel instead report the objects they hold in their AddReferencedObjects overrides, so a new
// object field in either needs a line there, not just a declaration.
IMPLEMENT_CLASS(UWorld, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(ULevel, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(UWorldSubsystem, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(
    AActor, QM_ENGINE_PACKAGE,
    [](FClassBuilder& B)
    {
        // Each entry ties a text name to a member pointer. Renaming the C++ member breaks the
        // build at the pointer, but the text stays as it was, and it is the text that content
        // binds to; keep the old text when only the C++ name changes. Parameter names are given in
        // signature order, one for each parameter, as with "bEnabled". The three Receive events
        // have no member pointer: their signature is spelled out in the template argument, so it
        // has to be kept in step by hand with the code that raises them.
        B.Property("Tags", &AActor::Tags, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bReplicates", &AActor::bReplicates, CPF_Edit)
            .Property("bOnlyRelevantToOwner", &AActor::bOnlyRelevantToOwner, CPF_Edit)
            .Property("bAlwaysRelevant", &AActor::bAlwaysRelevant, CPF_Edit)
            .Property("NetCullDistanceSquared", &AActor::NetCullDistanceSquared, CPF_Edit)
            .Property("bCanBeDamaged", &AActor::bCanBeDamaged, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bHidden", &AActor::bHidden, CPF_EditAnywhere_BlueprintReadOnly)
            .Property("RootComponent", &AActor::RootComponent, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
            .Function("Destroy", &AActor::Destroy, FUNC_BlueprintCallable)
            .Function("GetActorLocation", &AActor::GetActorLocation,
                      FUNC_BlueprintCallable | FUNC_BlueprintPure)
            .Function("SetActorTickEnabled", &AActor::SetActorTickEnabled, FUNC_BlueprintCallable,
                      {"bEnabled"})
            .Event<void()>("ReceiveBeginPlay", FUNC_Protected)
            .Event<void(float)>("ReceiveTick", FUNC_Protected, {"DeltaSeconds"})
            .Event<void(EEndPlayReason::Type)>("ReceiveEndPlay", FUNC_Protected, {"EndPlayReason"});
    })
IMPLEMENT_CLASS(UActorComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                {
                    // The flags decide who may touch a value. ComponentTags can be edited and also
                    // read and written from Blueprint graphs, while bAutoActivate carries the edit
                    // flag alone and is not visible to graphs.
                    B.Property("ComponentTags", &UActorComponent::ComponentTags,
                               CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("bAutoActivate", &UActorComponent::bAutoActivate, CPF_Edit)
                        .Function("SetComponentTickEnabled", &UActorComponent::SetComponentTickEnabled,
                                  FUNC_BlueprintCallable, {"bEnabled"});
                })
IMPLEMENT_CLASS(USceneComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                {
                    // The two visibility switches differ in access: graphs can read bHiddenInGame,
                    // but bVisible is for editing only. GetComponentLocation is marked pure, which
                    // tells graphs that it changes nothing and may be evaluated wherever its value
                    // is needed.
                    B.Property("bVisible", &USceneComponent::bVisible, CPF_Edit)
                        .Property("bHiddenInGame", &USceneComponent::bHiddenInGame,
                                  CPF_EditAnywhere_BlueprintReadOnly)
                        .Property("Mobility", &USceneComponent::Mobility, CPF_Edit)
                        .Function("GetComponentLocation", &USceneComponent::GetComponentLocation,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure);
                })
IMPLEMENT_CLASS(
    UPrimitiveComponent, QM_ENGINE_PACKAGE,
    [](FClassBuilder& B)
    {
        // The first six entries are plain edit-time switches. LightingChannels can also be read by
        // graphs. The two overlap delegates carry only the assignable flag: a graph can bind
        // handlers to them, but they do not appear as editable values.
        B.Property("bGenerateOverlapEvents", &UPrimitiveComponent::bGenerateOverlapEvents, CPF_Edit)
            .Property("bUseDefaultCollision", &UPrimitiveComponent::bUseDefaultCollision, CPF_Edit)
            .Property("CastShadow", &UPrimitiveComponent::CastShadow, CPF_Edit)
            .Property("bHiddenInSceneCapture", &UPrimitiveComponent::bHiddenInSceneCapture, CPF_Edit)
            .Property("bOwnerNoSee", &UPrimitiveComponent::bOwnerNoSee, CPF_Edit)
            .Property("bOnlyOwnerSee", &UPrimitiveComponent::bOnlyOwnerSee, CPF_Edit)
            .Property("LightingChannels", &UPrimitiveComponent::LightingChannels,
                      CPF_EditAnywhere_BlueprintReadOnly)
            .Property("OnComponentBeginOverlap", &UPrimitiveComponent::OnComponentBeginOverlap,
                      CPF_BlueprintAssignable)
            .Property("OnComponentEndOverlap", &UPrimitiveComponent::OnComponentEndOverlap,
                      CPF_BlueprintAssignable);
    })
IMPLEMENT_CLASS(UShapeComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B) { B.Property("ShapeColor", &UShapeComponent::ShapeColor, CPF_Edit); })
IMPLEMENT_CLASS(UBoxComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                { B.Property("BoxExtent", &UBoxComponent::BoxExtent, CPF_EditAnywhere_BlueprintReadOnly); })
IMPLEMENT_CLASS(USphereComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B) {
                    // Graphs may read the radius but not assign it; the same access is given to
                    // the box extent and the capsule sizes, so the shape dimensions follow one
                    // rule.
                    B.Property("SphereRadius", &USphereComponent::SphereRadius,
                               CPF_EditAnywhere_BlueprintReadOnly);
                })
IMPLEMENT_CLASS(UCapsuleComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                {
                    // Half height and radius are two separate entries, and nothing in this record
                    // relates one to the other or limits their range.
                    B.Property("CapsuleHalfHeight", &UCapsuleComponent::CapsuleHalfHeight,
                               CPF_EditAnywhere_BlueprintReadOnly)
                        .Property("CapsuleRadius", &UCapsuleComponent::CapsuleRadius,
                                  CPF_EditAnywhere_BlueprintReadOnly);
                })
IMPLEMENT_CLASS(UMeshComponent, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(UStaticMeshComponent, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(USkinnedMeshComponent, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(USkeletalMeshComponent, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(UChildActorComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                { B.Property("ChildActorClass", &UChildActorComponent::ChildActorClass, CPF_Edit); })
IMPLEMENT_CLASS(ULightComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                {
                    // LightingChannels is registered here under the same name and with the same
                    // flags as on UPrimitiveComponent. They are two independent entries, so a
                    // change of access for one has to be repeated for the other if they are to
                    // stay alike.
                    B.Property("Intensity", &ULightComponent::Intensity, CPF_EditAnywhere_BlueprintReadOnly)
                        .Property("LightColor", &ULightComponent::LightColor,
                                  CPF_EditAnywhere_BlueprintReadOnly)
                        .Property("LightingChannels", &ULightComponent::LightingChannels,
                                  CPF_EditAnywhere_BlueprintReadOnly);
                })
IMPLEMENT_CLASS(UDirectionalLightComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                {
                    // Only the value specific to this light type is listed; Intensity, LightColor
                    // and LightingChannels are registered once, on ULightComponent.
                    B.Property("ForwardShadingPriority", &UDirectionalLightComponent::ForwardShadingPriority,
                               CPF_EditAnywhere_BlueprintReadOnly);
                })
IMPLEMENT_CLASS(UPointLightComponent, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                {
                    // Editable, and read-only for graphs, like the other light values.
                    B.Property("AttenuationRadius", &UPointLightComponent::AttenuationRadius,
                               CPF_EditAnywhere_BlueprintReadOnly);
                })
IMPLEMENT_CLASS(UStaticMesh, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(USkeletalMesh, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(UMaterialInterface, QM_ENGINE_PACKAGE)

namespace
{
// Nothing refers to this object by name: its constructor does the work during static
// initialization, handing over the package, the record name and the function that lists the
// classes. The unnamed namespace keeps the name SceneRecord from clashing with a record in another
// source file.
FRegisterCompiledInInfo SceneRecord(QM_ENGINE_PACKAGE, "Scene",
                                    [](FCompiledInTypes& T)
                                    {
                                        // The list repeats the classes of the IMPLEMENT_CLASS
                                        // entries above, in the same order. A new class needs
                                        // both: the macro for its record and a line here to be
                                        // part of the "Scene" registration.
                                        T.Class<UWorld>();
                                        T.Class<ULevel>();
                                        T.Class<UWorldSubsystem>();
                                        T.Class<AActor>();
                                        T.Class<UActorComponent>();
                                        T.Class<USceneComponent>();
                                        // General classes stand before the ones built on them,
                                        // here UPrimitiveComponent before UShapeComponent and the
                                        // box, sphere and capsule; put a new class after its
                                        // parent to keep that reading order.
                                        T.Class<UPrimitiveComponent>();
                                        T.Class<UShapeComponent>();
                                        T.Class<UBoxComponent>();
                                        T.Class<USphereComponent>();
                                        T.Class<UCapsuleComponent>();
                                        T.Class<UMeshComponent>();
                                        T.Class<UStaticMeshComponent>();
                                        T.Class<USkinnedMeshComponent>();
                                        T.Class<USkeletalMeshComponent>();
                                        T.Class<UChildActorComponent>();
                                        T.Class<ULightComponent>();
                                        T.Class<UDirectionalLightComponent>();
                                        T.Class<UPointLightComponent>();
                                        T.Class<UStaticMesh>();
                                        T.Class<USkeletalMesh>();
                                        T.Class<UMaterialInterface>();
                                    });
} // namespace
