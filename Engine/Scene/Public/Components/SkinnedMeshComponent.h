#pragma once
// USkinnedMeshComponent: a mesh deformed by a skeleton; may follow a leader component's pose.

#include "Components/MeshComponent.h"

class USkeletalMesh;

class USkinnedMeshComponent : public UMeshComponent
{
    DECLARE_CLASS(USkinnedMeshComponent, UMeshComponent)
public:
    /** Follows Leader's pose (null stops following); a component never leads itself. */
    void SetLeaderPoseComponent(USkinnedMeshComponent* NewLeaderBoneComponent, bool bForceUpdate = false);
    USkinnedMeshComponent* GetLeaderPoseComponent() const { return LeaderPoseComponent.Get(); }
    USkeletalMesh* GetSkinnedAsset() const { return SkinnedAsset; }
    int32 GetNumMaterials() const override;
    FBoxSphereBounds GetLocalBounds() const override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;

protected:
    TObjectPtr<USkeletalMesh> SkinnedAsset;
    TWeakObjectPtr<USkinnedMeshComponent> LeaderPoseComponent;
};
