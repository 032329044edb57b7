#pragma once
// UNetConnection: a remote client as the server sees it: the player its server-side player controller
// acts for. Actors whose owner chain ends at that controller are owned by this connection.

#include "Engine/Player.h"

class UNetConnection : public UPlayer
{
    DECLARE_CLASS(UNetConnection, UPlayer)
public:
    /** The client's index in its FNetGame (0 for the first client); INDEX_NONE until connected. */
    int32 ClientIndex = INDEX_NONE;
};
