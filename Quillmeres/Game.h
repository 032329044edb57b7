#pragma once
// The game: the registration report, then the demo world driven frame by frame, one printed line per
// event with the machine, the world time and the event.

#include "GameOptions.h"

/** Runs the game with Options after the engine has started; returns the process exit code. */
int32 RunQuillmeres(const FGameOptions& Options);
