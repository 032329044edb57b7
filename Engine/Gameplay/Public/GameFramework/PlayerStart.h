#pragma once
// APlayerStart: where a player's pawn appears. Its root "SceneComponent" gives place and facing.

#include "Actor.h"

class APlayerStart : public AActor
{
    DECLARE_CLASS(APlayerStart, AActor)
public:
    APlayerStart();

    /** Content may name starts; the game mode's ChoosePlayerStart prefers none by tag. */
    FName PlayerStartTag;
};
