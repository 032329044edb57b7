#pragma once
// ALevelBounds: the box a level occupies. Its BoxComponent is a unit box (half size 0.5), so the
// component's RelativeScale3D is the level's size and its location the level's centre.
//   FActorSpawnParameters P; P.OverrideLevel = Level;
//   ALevelBounds* B = World->SpawnActor<ALevelBounds>(Centre, FRotator(0, 0, 0), P);
//   B->SetActorScale3D(Size);
// Constructing one in a level makes it the level's LevelBoundsActor unless the level has one already.

#include "Actor.h"

class UBoxComponent;

class ALevelBounds : public AActor
{
    DECLARE_CLASS(ALevelBounds, AActor)
public:
    ALevelBounds();
    void OnConstruction(const FTransform& Transform) override;

    /** The root: a unit box without collision and without overlap events. */
    TObjectPtr<UBoxComponent> BoxComponent;

    /** World box of the level: centre ± half the box component's world scale. Invalid without a box. */
    FBox GetComponentsBoundingBox() const;
};
