#pragma once
// UGameplayWorldSubsystem: the gameplay state a world keeps for itself: its local players, in the
// order they were made (player index 0 first).

#include "WorldSubsystem.h"

class ULocalPlayer;

class UGameplayWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UGameplayWorldSubsystem, UWorldSubsystem)
public:
    /** The world's subsystem, made on first use; null for a null world. */
    static UGameplayWorldSubsystem* Get(UWorld* World);
    /** The world's subsystem when it exists; never makes one. */
    static UGameplayWorldSubsystem* Find(const UWorld* World);

    /** Live local players in creation order. */
    TArray<ULocalPlayer*> GetLocalPlayers() const;
    /** The entries behind GetLocalPlayers, without a copy; an entry may read null or be garbage. */
    const TArray<TObjectPtr<ULocalPlayer>>& GetLocalPlayerEntries() const { return LocalPlayers; }
    /** The local player with ControllerId, or null. */
    ULocalPlayer* FindLocalPlayer(int32 ControllerId) const;
    /** The smallest controller id no local player uses. */
    int32 GetFreeControllerId() const;
    /** Adds a local player (once). */
    void AddLocalPlayer(ULocalPlayer* LocalPlayer);
    /** Removes a local player; false when it was not one of this world's. */
    bool RemoveLocalPlayer(ULocalPlayer* LocalPlayer);
    void AddReferencedObjects(FReferenceCollector& Collector) override;

private:
    TArray<TObjectPtr<ULocalPlayer>> LocalPlayers;
};
