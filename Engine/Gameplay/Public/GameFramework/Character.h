#pragma once
// ACharacter: a walking pawn: a capsule root "CollisionCylinder" (radius 34, half height 88, profile
// "Pawn"), a skeletal mesh "CharacterMesh0" attached to it (profile "CharacterMesh") and the walking
// movement "CharMoveComp" moving the capsule.

#include "GameFramework/Pawn.h"

class UCapsuleComponent;
class USkeletalMeshComponent;
class UCharacterMovementComponent;

class ACharacter : public APawn
{
    DECLARE_CLASS(ACharacter, APawn)
public:
    ACharacter();

    static const FName CapsuleComponentName;
    static const FName MeshComponentName;
    static const FName CharacterMovementComponentName;

    USkeletalMeshComponent* GetMesh() const { return Mesh.Get(); }
    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent.Get(); }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement.Get(); }
    UPawnMovementComponent* GetMovementComponent() const override;

    /** The movement velocity (zero without a movement component). */
    FVector GetVelocity() const override;

private:
    TObjectPtr<UCapsuleComponent> CapsuleComponent;
    TObjectPtr<USkeletalMeshComponent> Mesh;
    TObjectPtr<UCharacterMovementComponent> CharacterMovement;
};
