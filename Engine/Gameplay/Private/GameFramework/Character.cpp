/*
 * Assembles a walking pawn from a collision capsule as root, a skeletal mesh attached to it and a
 * movement component that moves the capsule. The constructor creates them in that order because
 * the later two need the capsule. Movement and velocity queries are answered from the movement
 * component.
 */
#include "GameFramework/Character.h"

#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"

IMPLEMENT_CLASS(ACharacter, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("CapsuleComponent", &ACharacter::CapsuleComponent,
                               CPF_VisibleAnywhere_BlueprintReadOnly | CPF_InstancedReference)
                        .Property("Mesh", &ACharacter::Mesh,
                                  CPF_VisibleAnywhere_BlueprintReadOnly | CPF_InstancedReference)
                        .Property("CharacterMovement", &ACharacter::CharacterMovement,
                                  CPF_VisibleAnywhere_BlueprintReadOnly | CPF_InstancedReference)
                        .Function("GetMesh", &ACharacter::GetMesh,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("GetCapsuleComponent", &ACharacter::GetCapsuleComponent,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("GetCharacterMovement", &ACharacter::GetCharacterMovement,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure);
                })

const FName ACharacter::CapsuleComponentName(TEXT("CollisionCylinder"));
// These names identify the default subobjects created in the constructor, so changing one changes
// the identity of that component.
const FName ACharacter::MeshComponentName(TEXT("CharacterMesh0"));
const FName ACharacter::CharacterMovementComponentName(TEXT("CharMoveComp"));

ACharacter::ACharacter()
{
    UCapsuleComponent* Capsule = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
    // The arguments are radius and half height, so the capsule is 68 wide and 176 tall. The last
    // one skips the overlap update, which has no use during construction.
    Capsule->SetCapsuleSize(34.0f, 88.0f, false);
    Capsule->SetCollisionProfileName(FName(TEXT("Pawn")), false);
    SetRootComponent(Capsule);
    CapsuleComponent = Capsule;

    USkeletalMeshComponent* CharacterMesh = CreateDefaultSubobject<USkeletalMeshComponent>(MeshComponentName);
    CharacterMesh->SetupAttachment(Capsule);
    CharacterMesh->SetCollisionProfileName(FName(TEXT("CharacterMesh")), false);
    Mesh = CharacterMesh;

    UCharacterMovementComponent* Movement =
        CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
    // The moved component is also the root, so each walking step goes through SetActorLocation and
    // carries the mesh along.
    Movement->SetUpdatedComponent(Capsule);
    CharacterMovement = Movement;
}

UPawnMovementComponent* ACharacter::GetMovementComponent() const
{
    return CharacterMovement.Get();
}

// Reports the velocity the movement component holds, or zero when there is no such component.
FVector ACharacter::GetVelocity() const
{
    const UCharacterMovementComponent* Movement = CharacterMovement.Get();
    return Movement ? Movement->Velocity : FVector::ZeroVector;
}
