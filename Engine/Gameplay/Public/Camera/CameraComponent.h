#pragma once
// UCameraComponent: a view placed in an actor. The camera manager of a player whose view target holds
// an active camera component shows what GetCameraView reports.

#include "Camera/MinimalViewInfo.h"
#include "Components/SceneComponent.h"

class UCameraComponent : public USceneComponent
{
    DECLARE_CLASS(UCameraComponent, USceneComponent)
public:
    UCameraComponent();

    /** Horizontal field of view in degrees. */
    float FieldOfView = 90.0f;
    float AspectRatio = 1.777778f;
    bool bConstrainAspectRatio = false;
    float OrthoWidth = 512.0f;
    ECameraProjectionMode::Type ProjectionMode = ECameraProjectionMode::Perspective;
    /** Look along the owning pawn's view rotation, when a local controller drives that pawn. */
    bool bUsePawnControlRotation = false;

    void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
    /** Fills DesiredView with this component's world location and rotation and its view settings; with
     *  bUsePawnControlRotation it first turns to the pawn's view rotation (no pawn or no local
     *  controller: it keeps its rotation). */
    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
};
