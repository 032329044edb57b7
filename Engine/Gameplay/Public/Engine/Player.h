#pragma once
// UPlayer: someone who plays: a local player on this machine, or (on a server) a remote client's
// connection. Each has at most one player controller.

#include "CoreUObject.h"

class APlayerController;

class UPlayer : public UObject
{
    DECLARE_CLASS(UPlayer, UObject)
public:
    /** The controller acting for this player; null until one is linked (APlayerController::SetPlayer). */
    TObjectPtr<APlayerController> PlayerController;
    APlayerController* GetPlayerController() const { return PlayerController.Get(); }
};
