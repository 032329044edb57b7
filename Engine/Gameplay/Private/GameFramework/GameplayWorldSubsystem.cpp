/*
 * Keeps the list of local players for one world and hands out their controller ids. Get creates
 * the subsystem when it is absent, while Find only looks, so queries through Find add nothing to
 * the world.
 */
#include "GameFramework/GameplayWorldSubsystem.h"

#include "Engine/LocalPlayer.h"
#include "World.h"

IMPLEMENT_CLASS(UGameplayWorldSubsystem, "/Script/Engine")

UGameplayWorldSubsystem* UGameplayWorldSubsystem::Get(UWorld* World)
{
    return World ? World->GetOrAddSubsystem<UGameplayWorldSubsystem>() : nullptr;
}

UGameplayWorldSubsystem* UGameplayWorldSubsystem::Find(const UWorld* World)
{
    return World ? World->GetSubsystem<UGameplayWorldSubsystem>() : nullptr;
}

TArray<ULocalPlayer*> UGameplayWorldSubsystem::GetLocalPlayers() const
{
    TArray<ULocalPlayer*> Players;
    for (const TObjectPtr<ULocalPlayer>& Entry : LocalPlayers)
    {
        // Invalid entries stay in the list but are left out here, so their controller ids count as
        // free.
        if (ULocalPlayer* Player = Entry.Get(); IsValid(Player))
            Players.Add(Player);
    }
    return Players;
}

ULocalPlayer* UGameplayWorldSubsystem::FindLocalPlayer(int32 ControllerId) const
{
    for (ULocalPlayer* Player : GetLocalPlayers())
    {
        if (Player->GetControllerId() == ControllerId)
            return Player;
    }
    return nullptr;
}

int32 UGameplayWorldSubsystem::GetFreeControllerId() const
{
    // Takes the lowest unused id: with 0 and 2 in use, the result is 1.
    int32 Id = 0;
    while (FindLocalPlayer(Id))
        ++Id;
    return Id;
}

void UGameplayWorldSubsystem::AddLocalPlayer(ULocalPlayer* LocalPlayer)
{
    checkf(LocalPlayer, "AddLocalPlayer needs a local player; UGameplayStatics::CreatePlayer makes them.");
    for (const TObjectPtr<ULocalPlayer>& Entry : LocalPlayers)
    {
        // Adding a player twice keeps a single entry, so one removal is enough.
        if (Entry.Get() == LocalPlayer)
            return;
    }
    LocalPlayers.Add(TObjectPtr<ULocalPlayer>(LocalPlayer));
}

bool UGameplayWorldSubsystem::RemoveLocalPlayer(ULocalPlayer* LocalPlayer)
{
    for (int32 Index = 0; Index < LocalPlayers.Num(); ++Index)
    {
        // A null argument matches nothing, not even an empty entry.
        if (LocalPlayer && LocalPlayers[Index].Get() == LocalPlayer)
        {
            LocalPlayers.RemoveAt(Index);
            return true;
        }
    }
    return false;
}

void UGameplayWorldSubsystem::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    // Reporting the entries to the collector keeps listed players from being garbage collected.
    Collector.AddReferencedObjects(LocalPlayers);
}
