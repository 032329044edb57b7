#pragma once
// UActorComponent: a piece of behaviour owned by an actor (its outer): registration with the world,
// begin and end play, an optional tick, tags and a network view of its owner.

#include "CoreUObject.h"
#include "EngineTypes.h"
#include "TickFunction.h"

class AActor;
class UWorld;

class UActorComponent : public UObject
{
    DECLARE_CLASS(UActorComponent, UObject)
public:
    UActorComponent();

    /** The actor this component is inside; null for a component outside any actor. */
    AActor* GetOwner() const { return OwnerPrivate; }
    UWorld* GetWorld() const override;
    /** The owner's net mode; standalone without an owner, whatever world the component is in. */
    ENetMode GetNetMode() const;
    /** The owner's local role; ROLE_None without an owner. */
    ENetRole GetOwnerRole() const;

    // --- Registration ---
    /** Joins the owner's world (scene, collision); in a playing actor it then initialises and begins
     *  play. Does nothing when registered or when there is no world. */
    void RegisterComponent();
    void RegisterComponentWithWorld(UWorld* InWorld);
    /** Leaves the world (overlaps end); does nothing when not registered. */
    void UnregisterComponent();
    bool IsRegistered() const { return bRegistered; }
    /** Ends play (Destroyed), unregisters, leaves the owner and is marked as garbage. Safe to repeat. */
    virtual void DestroyComponent(bool bPromoteChildren = false);
    bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

    // --- Life cycle ---
    bool bWantsInitializeComponent = false;
    /** Called once before the first BeginPlay, when bWantsInitializeComponent. */
    virtual void InitializeComponent();
    virtual void UninitializeComponent();
    bool HasBeenInitialized() const { return bHasBeenInitialized; }
    /** Registers the tick and marks play begun; overrides call it first. */
    virtual void BeginPlay();
    /** Unregisters the tick and marks play ended; overrides call it last. */
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
    bool HasBegunPlay() const { return bHasBegunPlay; }

    // --- Ticking ---
    FActorComponentTickFunction PrimaryComponentTick;
    virtual void TickComponent(float DeltaTime, ELevelTick TickType,
                               FActorComponentTickFunction* ThisTickFunction);
    void SetComponentTickEnabled(bool bEnabled);
    bool IsComponentTickEnabled() const;
    void SetComponentTickInterval(float TickInterval);
    float GetComponentTickInterval() const { return PrimaryComponentTick.TickInterval; }
    /** Makes the other component tick first; links only when both can tick. */
    void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);
    void RemoveTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);
    /** Makes the actor tick first; links only when both can tick. */
    void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
    void RemoveTickPrerequisiteActor(AActor* PrerequisiteActor);

    // --- Tags, activation, replication ---
    TArray<FName> ComponentTags;
    bool ComponentHasTag(FName Tag) const { return !Tag.IsNone() && ComponentTags.Contains(Tag); }
    bool bAutoActivate = true;
    virtual void Activate(bool bReset = false);
    virtual void Deactivate();
    void SetActive(bool bNewActive, bool bReset = false);
    bool IsActive() const { return bIsActive; }
    void SetIsReplicated(bool bShouldReplicate) { bReplicates = bShouldReplicate; }
    bool GetIsReplicated() const { return bReplicates; }
    /** RPC routing through the owner's world's net driver; Local without an owner or a driver. */
    int32 GetFunctionCallspace(UFunction* Function) override;
    /** Hands the call to the owner's world's net driver; false without an owner or a driver. */
    bool CallRemoteFunction(UFunction* Function, void* Params) override;

    void PostInitProperties() override;
    void BeginDestroy() override;

protected:
    /** Scene and collision registration of subclasses; called by RegisterComponentWithWorld. */
    virtual void OnRegister();
    virtual void OnUnregister();

    bool bReplicates = false;
    bool bIsActive = false;

private:
    friend class AActor;
    AActor* OwnerPrivate = nullptr;
    /** Where the owner's component list holds this component, INDEX_NONE while it is not in it. The
     *  owner keeps it as it adds and removes components, so finding the place reads no list. */
    int32 OwnedIndex = INDEX_NONE;
    UWorld* RegisteredWorld = nullptr;
    bool bRegistered = false;
    bool bHasBegunPlay = false;
    bool bHasBeenInitialized = false;
    bool bIsBeingDestroyed = false;

public:
    UWorld* GetRegisteredWorld() const { return RegisteredWorld; }
};
