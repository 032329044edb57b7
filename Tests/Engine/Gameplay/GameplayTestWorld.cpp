/*
 * Supplies the box actor and overlap recorder that the gameplay tests place and bind. The recorder
 * turns each event into a signed actor name, so a test can compare a whole sequence at once.
 */
#include "GameplayTestWorld.h"

IMPLEMENT_CLASS(AGameplayTestBox, "/Script/GameplayTests")
IMPLEMENT_CLASS(UGameplayOverlapRecorder, "/Script/GameplayTests",
                [](FClassBuilder& B)
                {
                    // Dynamic delegates find their handler by its reflected name, so both
                    // functions have to be registered before AddDynamic can bind them.
                    B.Function("OnBegin", &UGameplayOverlapRecorder::OnBegin, FUNC_None)
                        .Function("OnEnd", &UGameplayOverlapRecorder::OnEnd, FUNC_None);
                })

AGameplayTestBox::AGameplayTestBox()
{
    Box = CreateDefaultSubobject<UBoxComponent>(FName("Box"));
    SetRootComponent(Box);
}

void UGameplayOverlapRecorder::OnBegin(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool,
                                       const FHitResult&)
{
    Events.Add(FString("+") + UObject::GetNameSafe(Other));
}

void UGameplayOverlapRecorder::OnEnd(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32)
{
    Events.Add(FString("-") + UObject::GetNameSafe(Other));
}

AGameplayTestBox* SpawnTestBox(UWorld* World, const FVector& Location, const FVector& Extent, FName Profile)
{
    AGameplayTestBox* Actor = World->SpawnActor<AGameplayTestBox>(Location);
    // Extent and profile are set after spawning, so the actor briefly exists with the component's
    // defaults.
    Actor->Box->SetBoxExtent(Extent);
    Actor->Box->SetCollisionProfileName(Profile);
    return Actor;
}
