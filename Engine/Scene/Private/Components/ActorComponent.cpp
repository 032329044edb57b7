/*
 * Takes a component from construction through registration with a world, initialization and play
 * to destruction, and answers network and tick questions through its owner and tick function.
 * Registration activates the component, calls OnRegister and, when the owner is already in play or
 * entering it, initializes it and begins its play. DestroyComponent undoes this in reverse: end
 * play, uninitialize, unregister, leave the owner. The flags bRegistered, bHasBeenInitialized and
 * bHasBegunPlay record how far a component has come, and are tested again between steps because
 * the virtual hooks can change them.
 */
#include "Components/ActorComponent.h"

#include "Actor.h"
#include "Components/SceneComponent.h"
#include "Level.h"
#include "NetDriverHook.h"
#include "World.h"

UActorComponent::UActorComponent()
{
    PrimaryComponentTick.Target = this;
    // While this stays false, enabling the tick and adding prerequisites do nothing.
    PrimaryComponentTick.bCanEverTick = false;
    OwnerPrivate = GetTypedOuter<AActor>();
}

void UActorComponent::PostInitProperties()
{
    // The owner comes from the outer chain, so a component made outside an actor has none and is
    // listed nowhere.
    if (OwnerPrivate)
        OwnerPrivate->AddOwnedComponent(this);
}

UWorld* UActorComponent::GetWorld() const
{
    // The world given at registration wins over the owner's.
    if (RegisteredWorld)
        return RegisteredWorld;
    return OwnerPrivate ? OwnerPrivate->GetWorld() : UObject::GetWorld();
}

ENetMode UActorComponent::GetNetMode() const
{
    return OwnerPrivate ? OwnerPrivate->GetNetMode() : NM_Standalone;
}

ENetRole UActorComponent::GetOwnerRole() const
{
    return OwnerPrivate ? OwnerPrivate->GetLocalRole() : ROLE_None;
}

int32 UActorComponent::GetFunctionCallspace(UFunction* Function)
{
    const UWorld* World = OwnerPrivate ? OwnerPrivate->GetWorld() : nullptr;
    INetDriverHook* Driver = World ? World->NetDriver : nullptr;
    // With no owner, world or net driver the function simply runs here.
    return Driver ? Driver->GetFunctionCallspace(this, OwnerPrivate, Function)
                  : int32(FunctionCallspace::Local);
}

bool UActorComponent::CallRemoteFunction(UFunction* Function, void* Params)
{
    const UWorld* World = OwnerPrivate ? OwnerPrivate->GetWorld() : nullptr;
    INetDriverHook* Driver = World ? World->NetDriver : nullptr;
    return Driver && Driver->CallRemoteFunction(this, OwnerPrivate, Function, Params);
}

// --- Registration ---

void UActorComponent::RegisterComponent()
{
    RegisterComponentWithWorld(OwnerPrivate ? OwnerPrivate->GetWorld() : UObject::GetWorld());
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
    // Registering twice does nothing, and a component on its way out cannot come back.
    if (bRegistered || !InWorld || bIsBeingDestroyed || IsGarbage())
        return;
    checkf(!InWorld->IsTearingDown(), "RegisterComponent on a world that is being destroyed.");
    // Both are set before Activate and OnRegister, whose overrides reach the world through them,
    // as UPrimitiveComponent::GetScene does.
    RegisteredWorld = InWorld;
    bRegistered = true;
    if (bAutoActivate && !bIsActive)
        Activate(true);
    OnRegister();
    // A component that joins a playing actor catches up with it.
    if (bRegistered && OwnerPrivate && !HasBegunPlay() &&
        (OwnerPrivate->HasActorBegunPlay() || OwnerPrivate->IsActorBeginningPlay()))
    {
        if (bWantsInitializeComponent && !bHasBeenInitialized)
            InitializeComponent();
        // InitializeComponent may have unregistered the component or begun its play, so both are
        // tested again.
        if (bRegistered && !bHasBegunPlay)
            BeginPlay();
    }
}

void UActorComponent::UnregisterComponent()
{
    if (!bRegistered)
        return;
    PrimaryComponentTick.UnRegisterTickFunction();
    // Runs while bRegistered and RegisteredWorld still hold, because overrides need the world to
    // take themselves out of its structures.
    OnUnregister();
    bRegistered = false;
    RegisteredWorld = nullptr;
}

void UActorComponent::OnRegister() {}

void UActorComponent::OnUnregister() {}

void UActorComponent::DestroyComponent(bool /*bPromoteChildren*/)
{
    if (bIsBeingDestroyed || IsGarbage())
        return;
    // Set first, so that a hook called below which destroys or registers the component again
    // returns at once.
    bIsBeingDestroyed = true;
    if (bHasBegunPlay)
        EndPlay(EEndPlayReason::Destroyed);
    if (bHasBeenInitialized)
        UninitializeComponent();
    UnregisterComponent();
    if (OwnerPrivate)
    {
        OwnerPrivate->RemoveOwnedComponent(this);
        if (static_cast<UObject*>(OwnerPrivate->GetRootComponent()) == this)
            OwnerPrivate->SetRootComponent(nullptr);
    }
    // Comes last: UPrimitiveComponent::OnUnregister tells overlap partners only while the object
    // is not yet garbage.
    MarkAsGarbage();
}

void UActorComponent::BeginDestroy()
{
    // Collected without DestroyComponent (its actor went): leave the world's structures.
    if (bRegistered && RegisteredWorld && !RegisteredWorld->IsTearingDown())
        UnregisterComponent();
    // Needed here too, since the unregistration above is skipped when the world is being torn
    // down.
    PrimaryComponentTick.UnRegisterTickFunction();
    // An owner that stays must not list it.
    if (OwnerPrivate && !OwnerPrivate->IsGarbage())
        OwnerPrivate->RemoveOwnedComponent(this);
}

// --- Life cycle ---

void UActorComponent::InitializeComponent()
{
    bHasBeenInitialized = true;
}

void UActorComponent::UninitializeComponent()
{
    bHasBeenInitialized = false;
}

void UActorComponent::BeginPlay()
{
    // The tick function joins the world here and not at registration, so nothing ticks before play
    // begins.
    PrimaryComponentTick.RegisterTickFunction(GetWorld());
    bHasBegunPlay = true;
}

void UActorComponent::EndPlay(EEndPlayReason::Type /*EndPlayReason*/)
{
    PrimaryComponentTick.UnRegisterTickFunction();
    bHasBegunPlay = false;
}

// --- Ticking ---

void UActorComponent::TickComponent(float /*DeltaTime*/, ELevelTick /*TickType*/,
                                    FActorComponentTickFunction* /*ThisTickFunction*/)
{
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
    if (PrimaryComponentTick.bCanEverTick)
        PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
}

bool UActorComponent::IsComponentTickEnabled() const
{
    return PrimaryComponentTick.bCanEverTick && PrimaryComponentTick.IsTickFunctionEnabled();
}

void UActorComponent::SetComponentTickInterval(float TickInterval)
{
    PrimaryComponentTick.TickInterval = TickInterval;
}

void UActorComponent::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    // Both sides must be able to tick, and a component cannot wait for itself.
    if (PrerequisiteComponent && PrerequisiteComponent != this && PrimaryComponentTick.bCanEverTick &&
        PrerequisiteComponent->PrimaryComponentTick.bCanEverTick)
        PrimaryComponentTick.AddPrerequisite(PrerequisiteComponent,
                                             PrerequisiteComponent->PrimaryComponentTick);
}

void UActorComponent::RemoveTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    // bCanEverTick is not asked here, so a dependency can still be dropped after ticking was ruled
    // out.
    if (PrerequisiteComponent)
        PrimaryComponentTick.RemovePrerequisite(PrerequisiteComponent,
                                                PrerequisiteComponent->PrimaryComponentTick);
}

void UActorComponent::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
    if (PrerequisiteActor && PrimaryComponentTick.bCanEverTick &&
        PrerequisiteActor->PrimaryActorTick.bCanEverTick)
        PrimaryComponentTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
}

void UActorComponent::RemoveTickPrerequisiteActor(AActor* PrerequisiteActor)
{
    if (PrerequisiteActor)
        PrimaryComponentTick.RemovePrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
}

// --- Activation ---

void UActorComponent::Activate(bool bReset)
{
    // Either way the flag ends up true; bReset makes no difference in this base version.
    if (bReset || !bIsActive)
        bIsActive = true;
}

void UActorComponent::Deactivate()
{
    bIsActive = false;
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
    if (bNewActive)
        Activate(bReset);
    else
        Deactivate();
}
