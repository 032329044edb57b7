/*
 * Answers the portal code's questions about network role and turns a channel choice into the
 * engine's lighting flags. The net-mode test accepts actors, components and other objects with a
 * world through one lookup. The two ownership tests build on the engine's roles: on a client, the
 * autonomous proxy marks the locally controlled character.
 */
#include "Quillmere.h"

#include "Actor.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Character.h"
#include "Kismet/GameplayStatics.h"
#include "QM_PortalNetPlayerComponent.h"
#include "World.h"

namespace
{
ENetMode NetModeOf(const UObject* Object)
{
    if (const AActor* Actor = Cast<AActor>(Object))
        return Actor->GetNetMode();
    if (const UActorComponent* Component = Cast<UActorComponent>(Object))
        return Component->GetNetMode();
    const UWorld* World = UWorld::GetWorldFromContextObject(Object);
    // An object without a world counts as standalone, so IsPortalLogicNetMode answers true for it.
    return World ? World->GetNetMode() : NM_Standalone;
}
} // namespace

FLightingChannels GetLightingChannelFlags(EQM_LightChannels Channel)
{
    FLightingChannels Flags;
    Flags.bChannel0 = Channel == EQM_LightChannels::Channel0;
    Flags.bChannel1 = Channel == EQM_LightChannels::Channel1;
    Flags.bChannel2 = Channel == EQM_LightChannels::Channel2;
    return Flags;
}

bool IsPortalLogicNetMode(const UObject* Object)
{
    const ENetMode Mode = NetModeOf(Object);
    return Mode == NM_Standalone || Mode == NM_Client;
}

bool IsLocallyDriven(const AActor* Actor)
{
    if (!Actor)
        return false;
    const ENetMode Mode = Actor->GetNetMode();
    return Mode == NM_Standalone || (Mode == NM_Client && Actor->GetLocalRole() == ROLE_AutonomousProxy);
}

UQM_PortalNetPlayerComponent* GetLocalNetPlayerComponent(const UObject* WorldContextObject)
{
    if (!WorldContextObject)
        return nullptr;
    ACharacter* Character = UGameplayStatics::GetPlayerCharacter(WorldContextObject, 0);
    // Standalone yields null even if the character has the component, because the hub holds the
    // shared target there. On a server the role test fails.
    if (!Character || Character->GetNetMode() == NM_Standalone ||
        Character->GetLocalRole() != ROLE_AutonomousProxy)
        return nullptr;
    return Character->FindComponentByClass<UQM_PortalNetPlayerComponent>();
}
