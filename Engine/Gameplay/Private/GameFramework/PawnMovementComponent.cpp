/*
 * Connects a movement component to the pawn that owns it: input is read or taken through the
 * owner, and the component to be moved defaults to the owner's root.
 */
#include "GameFramework/PawnMovementComponent.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(UPawnMovementComponent, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("Velocity", &UPawnMovementComponent::Velocity, CPF_BlueprintVisible)
                        .Property("UpdatedComponent", &UPawnMovementComponent::UpdatedComponent,
                                  CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient)
                        .Function("StopMovementImmediately", &UPawnMovementComponent::StopMovementImmediately,
                                  FUNC_BlueprintCallable);
                })

UPawnMovementComponent::UPawnMovementComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UPawnMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    UpdatedComponent = NewUpdatedComponent;
}

APawn* UPawnMovementComponent::GetPawnOwner() const
{
    return Cast<APawn>(GetOwner());
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
    APawn* Pawn = GetPawnOwner();
    // Taking the input clears it on the pawn, so one caller per frame gets it;
    // GetPendingInputVector looks without clearing. An owner that is not a pawn yields zero.
    return Pawn ? Pawn->ConsumeMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
    const APawn* Pawn = GetPawnOwner();
    return Pawn ? Pawn->GetPendingMovementInputVector() : FVector::ZeroVector;
}

void UPawnMovementComponent::OnRegister()
{
    Super::OnRegister();
    // A component set earlier through SetUpdatedComponent is kept, so registering again doesn't
    // put the root back.
    if (!UpdatedComponent && GetOwner())
        UpdatedComponent = GetOwner()->GetRootComponent();
}
