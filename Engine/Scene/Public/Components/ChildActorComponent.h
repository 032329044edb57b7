#pragma once
// UChildActorComponent: spawns an actor of ChildActorClass when registered, attached to this component
// and owned by the parent actor; destroys it when unregistered.

#include "Components/SceneComponent.h"

class UChildActorComponent : public USceneComponent
{
    DECLARE_CLASS(UChildActorComponent, USceneComponent)
public:
    /** Sets the class; a registered component replaces its child actor at once. */
    void SetChildActorClass(TSubclassOf<AActor> InClass);
    TSubclassOf<AActor> GetChildActorClass() const { return ChildActorClass; }
    AActor* GetChildActor() const { return ChildActor.Get(); }
    /** Spawns the child actor (destroying an existing one); does nothing without class or world. */
    void CreateChildActor();
    void DestroyChildActor();
    TSubclassOf<AActor> ChildActorClass;

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    TWeakObjectPtr<AActor> ChildActor;
};
