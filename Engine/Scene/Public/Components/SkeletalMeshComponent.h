#pragma once
// USkeletalMeshComponent: draws a USkeletalMesh asset (characters' meshes).

#include "Components/SkinnedMeshComponent.h"

class USkeletalMeshComponent : public USkinnedMeshComponent
{
    DECLARE_CLASS(USkeletalMeshComponent, USkinnedMeshComponent)
public:
    USkeletalMeshComponent();
    USkeletalMesh* GetSkeletalMeshAsset() const { return SkinnedAsset; }
    /** Sets the asset; bReinitPose counts a pose reset. Updates bounds and overlaps. */
    void SetSkeletalMeshAsset(USkeletalMesh* NewMesh, bool bReinitPose = true);
    /** Pose resets so far (the asset changes made with bReinitPose). */
    int32 PoseInitCount = 0;
};
