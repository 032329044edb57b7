#pragma once
// UQM_PortalPlayerComponent: the traveller component of a player character. It drives the crossing
// from the character mesh, keeps the camera component in step and, on a client, tells the server to
// accept the character's movement while it stands in a portal.

#include "QM_PortalActorComponent.h"

class ACharacter;
class AController;
class UCapsuleComponent;
class UCharacterMovementComponent;
class UQM_PortalCameraManagerComponent;

class UQM_PortalPlayerComponent : public UQM_PortalActorComponent
{
    DECLARE_CLASS(UQM_PortalPlayerComponent, UQM_PortalActorComponent)
public:
    UQM_PortalPlayerComponent();

    float MaxCameraToPlayerRange = 1200.0f;
    TObjectPtr<ACharacter> OwnerCharacter;
    TObjectPtr<AController> OwnerController;
    TObjectPtr<UCharacterMovementComponent> MovementComponent;
    TObjectPtr<UCapsuleComponent> CapsuleComponent;
    TObjectPtr<UQM_PortalCameraManagerComponent> PortalCameraComponent;
};
