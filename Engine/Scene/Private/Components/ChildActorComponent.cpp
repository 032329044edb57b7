/*
 * Keeps one spawned actor tied to a component: it is spawned on registration or a class change,
 * attached to the component, and destroyed on unregistration.
 */
#include "Components/ChildActorComponent.h"

#include "Actor.h"
#include "Level.h"
#include "World.h"

void UChildActorComponent::SetChildActorClass(TSubclassOf<AActor> InClass)
{
    ChildActorClass = InClass;
    if (IsRegistered())
        CreateChildActor();
}

void UChildActorComponent::CreateChildActor()
{
    // The old child goes before the checks, so setting a null class just removes it.
    DestroyChildActor();
    UWorld* World = GetWorld();
    AActor* Owner = GetOwner();
    if (!ChildActorClass.Get() || !World || World->IsTearingDown())
        return;
    FActorSpawnParameters Params;
    Params.Owner = Owner;
    Params.OverrideLevel = Owner ? Owner->GetLevel() : nullptr;
    // Construction waits for FinishSpawning, so that the child already knows its ParentComponent
    // and is attached when it runs.
    Params.bDeferConstruction = true;
    const FTransform Transform = GetComponentTransform();
    AActor* Child = World->SpawnActor(ChildActorClass.Get(), &Transform, Params);
    if (!Child)
        return;
    Child->ParentComponent = this;
    ChildActor = Child;
    Child->AttachToComponent(this, FAttachmentTransformRules::SnapToTargetIncludingScale);
    Child->FinishSpawning(Transform);
}

void UChildActorComponent::DestroyChildActor()
{
    if (AActor* Child = ChildActor.Get())
        Child->Destroy();
    ChildActor.Reset();
}

void UChildActorComponent::OnRegister()
{
    USceneComponent::OnRegister();
    // A child that is still alive is kept rather than spawned again.
    if (!ChildActor.IsValid())
        CreateChildActor();
}

void UChildActorComponent::OnUnregister()
{
    DestroyChildActor();
    USceneComponent::OnUnregister();
}
