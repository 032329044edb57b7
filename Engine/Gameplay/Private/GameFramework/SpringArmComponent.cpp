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
        if (const APawn* OwningPawn = Cast<APawn>(GetOwner()))
        {
            const FRotator View = OwningPawn->GetViewRotation();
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
    const FVector ArmOrigin = GetComponentLocation() + TargetOffset;
    const FVector SocketWorld = ArmOrigin -
                                DesiredQuat.RotateVector(FVector(1, 0, 0)) * double(TargetArmLength) +
                                DesiredQuat.RotateVector(SocketOffset);
    const FTransform& ComponentToWorld = GetComponentTransform();
    RelativeSocketLocation = ComponentToWorld.InverseTransformPosition(SocketWorld);
    RelativeSocketRotation = ComponentToWorld.InverseTransformRotation(DesiredQuat);
    PlaceSocketChildren();
}

void USpringArmComponent::PlaceSocketChildren()
{
    const FTransform Socket = GetRelativeSocketTransform();
    // Copy: a child's transform event may attach or detach others.
    const TArray<USceneComponent*> Children = GetAttachChildren();
    for (USceneComponent* Child : Children)
    {
        if (!Child || Child->GetAttachParent() != this || Child->GetAttachSocketName() != SocketName)
            continue;
        const FTransform Current = Child->GetRelativeTransform();
        if (Current.GetLocation().Equals(Socket.GetLocation(), 1e-6) &&
            Current.GetRotation().Equals(Socket.GetRotation(), 1e-9))
            continue;
        Child->SetRelativeLocationAndRotation(Socket.GetLocation(), Socket.GetRotation());
    }
}

FTransform USpringArmComponent::GetSocketTransform(FName InSocketName) const
{
    if (InSocketName != SocketName)
        return GetComponentTransform();
    FTransform Socket = GetRelativeSocketTransform() * GetComponentTransform();
    return Socket;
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
    UpdateDesiredArmLocation();
}
