/*
 * Derives a mesh component's materials, bounds and collision box from its asset. Static and
 * skinned components supply the asset's local bounds through GetLocalBounds, and UMeshComponent
 * turns them into world bounds and a scaled box. Materials set on the component win over those of
 * the asset. Assigning another asset calls OnShapeChanged, which carries the new bounds on to the
 * collision scene and the overlaps. The AddReferencedObjects functions report assets and materials
 * to the collector.
 */
#include "Components/MeshComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/SkinnedMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "SkeletalMesh.h"
#include "StaticMesh.h"

// --- UMeshComponent ---

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
    // A null override falls through to the asset, so SetMaterial with null brings the asset's
    // material back.
    if (OverrideMaterials.IsValidIndex(ElementIndex) && OverrideMaterials[ElementIndex])
        return OverrideMaterials[ElementIndex];
    return GetAssetMaterial(ElementIndex);
}

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
    if (ElementIndex < 0)
        return;
    // Setting element 3 on an empty list makes four entries, of which the first three stay unset
    // and use the asset's materials.
    if (OverrideMaterials.Num() <= ElementIndex)
        OverrideMaterials.SetNum(ElementIndex + 1);
    OverrideMaterials[ElementIndex] = Material;
}

FBoxSphereBounds UMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const FBoxSphereBounds Local = GetLocalBounds();
    // Zero bounds at the origin, as without an asset, leave the answer to the base class.
    if (Local.BoxExtent.IsZero() && Local.Origin.IsZero())
        return USceneComponent::CalcBounds(LocalToWorld);
    return Local.TransformBy(LocalToWorld);
}

FCollisionShape UMeshComponent::GetCollisionShape(float Inflation) const
{
    const FBoxSphereBounds Local = GetLocalBounds();
    if (Local.BoxExtent.IsZero())
        return FCollisionShape();
    // The absolute scale keeps a mirrored mesh's box positive, and Inflation is added after
    // scaling, in world units: extent 10, scale -2 and inflation 1 give 21.
    return FCollisionShape::MakeBox(Local.BoxExtent * GetComponentScale().GetAbs() + double(Inflation));
}

FTransform UMeshComponent::GetCollisionShapeTransform() const
{
    // The bounds box may sit off the component's origin: place its centre, scaled, in the component's frame.
    const FTransform& World = GetComponentTransform();
    const FVector Centre = World.TransformPosition(GetLocalBounds().Origin);
    // Scale is left out because GetCollisionShape has already applied it to the extent.
    return FTransform(World.GetRotation(), Centre);
}

// --- UStaticMeshComponent ---

UStaticMeshComponent::UStaticMeshComponent()
{
    SetCollisionProfileName(FName("BlockAllDynamic"), false);
    // A static mesh takes part in overlaps only after SetGenerateOverlapEvents(true).
    bGenerateOverlapEvents = false;
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
    if (StaticMesh.Get() == NewMesh)
        return false;
    StaticMesh = NewMesh;
    OnShapeChanged(true);
    return true;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
    const int32 FromMesh = StaticMesh ? StaticMesh->GetNumMaterialSlots() : 0;
    // Overrides beyond the asset's slots count as well: two slots and an override at element 4
    // give 5.
    return FMath::Max(FromMesh, OverrideMaterials.Num());
}

UMaterialInterface* UStaticMeshComponent::GetAssetMaterial(int32 ElementIndex) const
{
    return StaticMesh ? StaticMesh->GetMaterial(ElementIndex) : nullptr;
}

FBoxSphereBounds UStaticMeshComponent::GetLocalBounds() const
{
    return StaticMesh ? StaticMesh->GetBounds() : FBoxSphereBounds();
}

// --- USkinnedMeshComponent, USkeletalMeshComponent ---

void USkinnedMeshComponent::SetLeaderPoseComponent(USkinnedMeshComponent* NewLeaderBoneComponent,
                                                   bool /*bForceUpdate*/)
{
    // Naming the component as its own leader means no leader, so it never follows itself.
    LeaderPoseComponent = NewLeaderBoneComponent == this ? nullptr : NewLeaderBoneComponent;
}

int32 USkinnedMeshComponent::GetNumMaterials() const
{
    const int32 FromMesh = SkinnedAsset ? SkinnedAsset->GetNumMaterialSlots() : 0;
    return FMath::Max(FromMesh, OverrideMaterials.Num());
}

FBoxSphereBounds USkinnedMeshComponent::GetLocalBounds() const
{
    return SkinnedAsset ? SkinnedAsset->GetBounds() : FBoxSphereBounds();
}

USkeletalMeshComponent::USkeletalMeshComponent()
{
    SetCollisionProfileName(FName("PhysicsActor"), false);
    bGenerateOverlapEvents = false;
}

void USkeletalMeshComponent::SetSkeletalMeshAsset(USkeletalMesh* NewMesh, bool bReinitPose)
{
    if (SkinnedAsset.Get() == NewMesh)
        return;
    SkinnedAsset = NewMesh;
    // Counts only real changes of the asset, since setting the same mesh has returned above.
    if (bReinitPose)
        ++PoseInitCount;
    OnShapeChanged(true);
}

// --- References the collector follows ---

void UMeshComponent::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObjects(OverrideMaterials);
}

void UStaticMeshComponent::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObject(StaticMesh);
}

void USkinnedMeshComponent::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObject(SkinnedAsset);
}

void UStaticMesh::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObjects(StaticMaterials);
}

void USkeletalMesh::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObjects(Materials);
}
