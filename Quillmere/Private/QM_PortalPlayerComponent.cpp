#include "QM_PortalPlayerComponent.h"

#include "Components/CapsuleComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "QM_PortalCameraManagerComponent.h"

IMPLEMENT_CLASS(UQM_PortalPlayerComponent, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const EPropertyFlags Visible = CPF_VisibleAnywhere_BlueprintReadOnly;
                    B.Property("MaxCameraToPlayerRange", &UQM_PortalPlayerComponent::MaxCameraToPlayerRange,
                               CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("OwnerCharacter", &UQM_PortalPlayerComponent::OwnerCharacter, Visible)
                        .Property("OwnerController", &UQM_PortalPlayerComponent::OwnerController, Visible)
                        .Property("MovementComponent", &UQM_PortalPlayerComponent::MovementComponent,
                                  Visible | CPF_InstancedReference)
                        .Property("CapsuleComponent", &UQM_PortalPlayerComponent::CapsuleComponent,
                                  Visible | CPF_InstancedReference)
                        .Property("PortalCameraComponent", &UQM_PortalPlayerComponent::PortalCameraComponent,
                                  Visible | CPF_InstancedReference);
                })

UQM_PortalPlayerComponent::UQM_PortalPlayerComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(false);
}
