/*
 * Holds a socket at the end of an arm that points backwards from the component, for a camera or
 * other child to attach to. Registration and each tick recompute the socket from the arm settings
 * and, if asked, the owning pawn's view. The result is cached relative to the component, and
 * GetSocketTransform answers from that cache.
 */
#include "GameFramework/SpringArmComponent.h"

#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(
    USpringArmComponent, "/Script/Engine",
    [](FClassBuilder& B)
    {
        B.Property("TargetArmLength", &USpringArmComponent::TargetArmLength,
                   CPF_EditAnywhere_BlueprintReadWrite)
            .Property("SocketOffset", &USpringArmComponent::SocketOffset, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("TargetOffset", &USpringArmComponent::TargetOffset, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bUsePawnControlRotation", &USpringArmComponent::bUsePawnControlRotation,
                      CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bInheritPitch", &USpringArmComponent::bInheritPitch,
                      CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bInheritYaw", &USpringArmComponent::bInheritYaw, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bInheritRoll", &USpringArmComponent::bInheritRoll,
                      CPF_EditAnywhere_BlueprintReadWrite);
    })

const FName USpringArmComponent::SocketName(TEXT("SpringEndpoint"));

USpringArmComponent::USpringArmComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

FRotator USpringArmComponent::GetTargetRotation() const
{
    FRotator Desired = GetComponentRotation();
    if (bUsePawnControlRotation)
    {
        // An owner that is not a pawn leaves the component's own rotation in use.
        if (const APawn* OwningPawn = Cast<APawn>(GetOwner()))
        {
            const FRotator View = OwningPawn->GetViewRotation();
            // Each axis is chosen separately. With only yaw inherited, a component at pitch -10,
            // yaw 0 and a view at pitch 30, yaw 90 give pitch -10, yaw 90.
            if (bInheritPitch)
                Desired.Pitch = View.Pitch;
            if (bInheritYaw)
                Desired.Yaw = View.Yaw;
            if (bInheritRoll)
                Desired.Roll = View.Roll;
        }
    }
    return Desired;
}

void USpringArmComponent::UpdateDesiredArmLocation()
{
    const FRotator Desired = GetTargetRotation();
    const FQuat DesiredQuat = Desired.Quaternion();
    // TargetOffset is added in world axes and doesn't turn with the arm, while SocketOffset below
    // is rotated with it.
    const FVector ArmOrigin = GetComponentLocation() + TargetOffset;
    // With no rotation, the component at (0,0,50), length 300, no TargetOffset and SocketOffset
    // (0,0,20), the socket lands at (-300,0,70).
    const FVector SocketWorld = ArmOrigin -
                                DesiredQuat.RotateVector(FVector(1, 0, 0)) * double(TargetArmLength) +
                                DesiredQuat.RotateVector(SocketOffset);
    const FTransform& ComponentToWorld = GetComponentTransform();
    // Stored relative to the component, so the socket follows when the component moves between
    // ticks. At scale 1 the example above becomes (-300,0,20).
    const FVector NewLocation = ComponentToWorld.InverseTransformPosition(SocketWorld);
    const FQuat NewRotation = ComponentToWorld.InverseTransformRotation(DesiredQuat);
    // Attached children are updated only when the relative transform changes, which spares them
    // the work while the arm is steady.
    if (NewLocation == RelativeSocketLocation && NewRotation == RelativeSocketRotation)
        return;
    RelativeSocketLocation = NewLocation;
    RelativeSocketRotation = NewRotation;
    UpdateSocketChildren(SocketName);
}

FTransform USpringArmComponent::GetSocketTransform(FName InSocketName,
                                                   ERelativeTransformSpace TransformSpace) const
{
    if (InSocketName != SocketName)
        return Super::GetSocketTransform(InSocketName, TransformSpace);
    // This is the value from the last UpdateDesiredArmLocation; a changed arm setting shows only
    // after the next tick or registration.
    const FTransform Relative = GetRelativeSocketTransform();
    switch (TransformSpace)
    {
    case RTS_Component:
    case RTS_ParentBoneSpace:
        return Relative;
    case RTS_Actor:
    {
        const FTransform World = Relative * GetComponentTransform();
        const AActor* Owner = GetOwner();
        // Without an owner there is no actor space, so the world transform is returned.
        return Owner ? World.GetRelativeTransform(Owner->GetActorTransform()) : World;
    }
    case RTS_World:
    default:
        return Relative * GetComponentTransform();
    }
}

void USpringArmComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                        FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    UpdateDesiredArmLocation();
}

void USpringArmComponent::OnRegister()
{
    Super::OnRegister();
    // Places the socket at once, so children don't wait for the first tick to find the arm's end.
    UpdateDesiredArmLocation();
}
