#include "GameOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
bool ParseCount(const FString& Text, int32& Out)
{
    if (Text.IsEmpty() || Text.Len() > 6)
        return false;
    for (char C : Text.ToStdString())
    {
        if (C < '0' || C > '9')
            return false;
    }
    Out = std::atoi(*Text);
    return Out <= 64;
}

bool ParseSeconds(const FString& Text, float& Out)
{
    if (Text.IsEmpty())
        return false;
    errno = 0;
    char* End = nullptr;
    const double Value = std::strtod(*Text, &End);
    if (errno != 0 || End == *Text || *End != '\0' || !std::isfinite(Value) || Value <= 0.0 || Value > 3600.0)
        return false;
    Out = static_cast<float>(Value);
    return true;
}
} // namespace

const char* GameUsage()
{
    return "usage: quillmeres [--net standalone|listen|dedicated] [--clients N (0-64)] [--seconds S "
           "(0-3600]]";
}

std::optional<FGameOptions> ParseGameOptions(const TArray<FString>& Args, FString& OutError)
{
    FGameOptions Options;
    for (int32 I = 0; I < Args.Num(); ++I)
    {
        const FString& Option = Args[I];
        const bool bKnown =
            Option.Equals("--net") || Option.Equals("--clients") || Option.Equals("--seconds");
        if (!bKnown)
        {
            OutError = "unknown option '" + Option + "'";
            return std::nullopt;
        }
        if (I + 1 >= Args.Num())
        {
            OutError = "option " + Option + " needs a value";
            return std::nullopt;
        }
        const FString& Value = Args[++I];
        if (Option.Equals("--net"))
        {
            if (Value.Equals("standalone"))
                Options.NetMode = EGameNetMode::Standalone;
            else if (Value.Equals("listen"))
                Options.NetMode = EGameNetMode::ListenServer;
            else if (Value.Equals("dedicated"))
                Options.NetMode = EGameNetMode::DedicatedServer;
            else
            {
                OutError = "bad value '" + Value + "' for --net";
                return std::nullopt;
            }
        }
        else if (Option.Equals("--clients"))
        {
            if (!ParseCount(Value, Options.Clients))
            {
                OutError = "bad value '" + Value + "' for --clients";
                return std::nullopt;
            }
            Options.bClientsSet = true;
        }
        else if (!ParseSeconds(Value, Options.Seconds))
        {
            OutError = "bad value '" + Value + "' for --seconds";
            return std::nullopt;
        }
    }
    if (Options.NetMode == EGameNetMode::Standalone && Options.bClientsSet && Options.Clients > 0)
    {
        OutError = "--clients needs --net listen or --net dedicated";
        return std::nullopt;
    }
    if (Options.NetMode != EGameNetMode::Standalone && !Options.bClientsSet)
        Options.Clients = 1;
    return Options;
}
