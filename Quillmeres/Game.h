#pragma once
// The game: the registration report, then the demo world driven frame by frame, one printed line per
// event with the machine, the world time and the event. It succeeds only when every step of the road
// of one event happened on every machine where it belongs, as the machines' own events and worlds
// show; otherwise it names each missing step and its machine.

#include "GameOptions.h"

/** What a test takes away from the road, to see that the game notices: remote calls that the network
 *  loses (by function name), a cave lamp that lights up only after the cave was put on its channel, and
 *  a cave manager whose content makes a client load the cave without asking the server. */
struct FRoadFaults
{
    TArray<FName> DroppedCalls;
    bool bLateCaveLamp = false;
    bool bClientLoadsWithoutAsking = false;
};

/** Runs the game with Options after the engine has started; returns the process exit code. */
int32 RunQuillmeres(const FGameOptions& Options, const FRoadFaults& Faults = FRoadFaults());
