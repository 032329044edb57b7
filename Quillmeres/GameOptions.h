#pragma once
// The command line of the game executable.
//   quillmeres [--net standalone|listen|dedicated] [--clients N] [--seconds S]

#include "CoreMinimal.h"

#include <optional>

enum class EGameNetMode : uint8
{
    Standalone,
    ListenServer,
    DedicatedServer,
};

struct FGameOptions
{
    EGameNetMode NetMode = EGameNetMode::Standalone;
    int32 Clients = 0; // clients besides a listen server's own player; 1 by default in a networked game
    bool bClientsSet = false;
    float Seconds = 30.0f; // simulated seconds of the scripted walk
};

/** The options of Args (without the program name), or none with OutError set to a one-line reason. */
std::optional<FGameOptions> ParseGameOptions(const TArray<FString>& Args, FString& OutError);
/** The usage line printed for a bad command line. */
const char* GameUsage();
/** Why a networked game without a client is refused. */
const char* NoClientReason();
