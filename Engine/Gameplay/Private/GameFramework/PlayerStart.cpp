/*
 * Defines a placeable start point that carries a tag and has a plain scene component as its root,
 * which gives it a transform.
 */
#include "GameFramework/PlayerStart.h"

#include "Components/SceneComponent.h"

IMPLEMENT_CLASS(APlayerStart, "/Script/Engine",
                [](FClassBuilder& B) {
                    B.Property("PlayerStartTag", &APlayerStart::PlayerStartTag,
                               CPF_EditAnywhere_BlueprintReadWrite);
                })

APlayerStart::APlayerStart()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName(TEXT("SceneComponent"))));
}
