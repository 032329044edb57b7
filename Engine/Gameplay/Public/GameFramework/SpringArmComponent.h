#pragma once
// USpringArmComponent: a boom that holds its children TargetArmLength behind its origin, at the socket
// "SpringEndpoint". No collision test: the arm never shortens.
//   Arm->SetupAttachment(Root); Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
// Children attached at the socket stand relative to it, keeping their own offset; whenever an update
// moves the socket they follow it (their TransformUpdated fires).

#include "Components/SceneComponent.h"

class USpringArmComponent : public USceneComponent
{
    DECLARE_CLASS(USpringArmComponent, USceneComponent)
public:
    USpringArmComponent();

    static const FName SocketName;

    /** Length of the arm, from its origin back along the desired rotation. */
    float TargetArmLength = 300.0f;
    /** Offset of the socket at the end of the arm, in the desired rotation's frame. */
    FVector SocketOffset = FVector::ZeroVector;
    /** Offset of the arm's origin, in world space. */
    FVector TargetOffset = FVector::ZeroVector;
    /** Aim the arm along the owning pawn's view rotation instead of the component's rotation. */
    bool bUsePawnControlRotation = false;
    bool bInheritPitch = true;
    bool bInheritYaw = true;
    bool bInheritRoll = true;

    /** The socket's transform for SocketName as the last update left it, else the component's (unknown
     *  names included). */
    FTransform GetSocketTransform(FName InSocketName,
                                  ERelativeTransformSpace TransformSpace = RTS_World) const override;
    bool DoesSocketExist(FName InSocketName) const override { return InSocketName == SocketName; }
    /** The socket relative to the arm, as the last update left it. */
    FTransform GetRelativeSocketTransform() const
    {
        return FTransform(RelativeSocketRotation, RelativeSocketLocation);
    }

    /** Recomputes the socket from the desired rotation; the children at the socket follow it. */
    void UpdateDesiredArmLocation();

    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

protected:
    void OnRegister() override;

private:
    /** The rotation the arm points along: the pawn's view rotation or the component's, by the settings. */
    FRotator GetTargetRotation() const;

    FVector RelativeSocketLocation = FVector::ZeroVector;
    FQuat RelativeSocketRotation = FQuat::Identity;
};
