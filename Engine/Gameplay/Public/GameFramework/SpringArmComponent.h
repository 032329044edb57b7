#pragma once
// USpringArmComponent: a boom that holds its children TargetArmLength behind its origin, at the socket
// "SpringEndpoint". No collision test: the arm never shortens.
//   Arm->SetupAttachment(Root); Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
// The arm keeps the children attached at its socket there itself: each update sets their transform to
// the socket's, so a child's own offset from the socket is not kept.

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

    /** The socket's transform in world space for SocketName, else the component's (unknown names
     *  included). */
    FTransform GetSocketTransform(FName InSocketName) const;
    FVector GetSocketLocation(FName InSocketName) const
    {
        return GetSocketTransform(InSocketName).GetLocation();
    }
    FRotator GetSocketRotation(FName InSocketName) const
    {
        return GetSocketTransform(InSocketName).Rotator();
    }
    bool DoesSocketExist(FName InSocketName) const { return InSocketName == SocketName; }
    /** The socket relative to the arm, as the last update left it. */
    FTransform GetRelativeSocketTransform() const
    {
        return FTransform(RelativeSocketRotation, RelativeSocketLocation);
    }

    /** Recomputes the socket from the desired rotation and places the children at it. */
    void UpdateDesiredArmLocation();

    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

protected:
    void OnRegister() override;

private:
    /** The rotation the arm points along: the pawn's view rotation or the component's, by the settings. */
    FRotator GetTargetRotation() const;
    void PlaceSocketChildren();

    FVector RelativeSocketLocation = FVector::ZeroVector;
    FQuat RelativeSocketRotation = FQuat::Identity;
};
