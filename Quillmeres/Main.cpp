// The game executable: parses the command line, starts the engine, runs the game, stops the engine.
#include "Engine/EngineLoop.h"
#include "Game.h"

#include <cstdio>

int main(int argc, char** argv)
{
    TArray<FString> Args;
    for (int Index = 1; Index < argc; ++Index)
        Args.Add(FString(argv[Index]));
    FString Error;
    const std::optional<FGameOptions> Options = ParseGameOptions(Args, Error);
    if (!Options)
    {
        std::fprintf(stderr, "quillmeres: %s; %s\n", *Error, GameUsage());
        return 2;
    }
    InitEngine();
    const int32 Result = RunQuillmeres(*Options);
    ShutdownEngine();
    return Result;
}
