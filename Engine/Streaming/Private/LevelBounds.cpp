#include "Engine/LevelBounds.h"

#include "Components/BoxComponent.h"
#include "Level.h"

ALevelBounds::ALevelBounds()
{
    BoxComponent = CreateDefaultSubobject<UBoxComponent>(FName("BoxComponent"));
    // A unit box: the scale alone gives the size. It marks space and takes no part in collision.
    BoxComponent->SetBoxExtent(FVector(0.5, 0.5, 0.5), false);
    BoxComponent->SetCollisionProfileName(FName("NoCollision"), false);
    BoxComponent->SetGenerateOverlapEvents(false);
    SetRootComponent(BoxComponent);
}

void ALevelBounds::OnConstruction(const FTransform& Transform)
{
    AActor::OnConstruction(Transform);
    ULevel* Level = GetLevel();
    if (Level && !Level->LevelBoundsActor.IsValid())
        Level->LevelBoundsActor = this;
}

FBox ALevelBounds::GetComponentsBoundingBox() const
{
    if (!BoxComponent)
        return FBox();
    return FBox::BuildAABB(BoxComponent->GetComponentLocation(), BoxComponent->GetComponentScale() * 0.5);
}
