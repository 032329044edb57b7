/*
 * Turns the argument list into an FGameOptions in one left-to-right pass of option and value
 * pairs, stopping at the first one it can't accept. Two strict number parsers refuse text that the
 * C conversions would read in part, so the conversions see checked input. Rules that join two
 * options wait until the pass is over, which makes the order of the options irrelevant. When an
 * option is repeated, the last value wins.
 */
#include "GameOptions.h"

#include <cstdlib>
#include <string>

namespace
{
// An empty text counts as no number, and ParseSeconds relies on that to refuse a point with
// nothing on one side.
bool IsDigits(const std::string& Text)
{
    if (Text.empty())
        return false;
    for (char C : Text)
    {
        if (C < '0' || C > '9')
            return false;
    }
    return true;
}

// Values are plain decimal numbers: digits, and for seconds an optional point followed by digits. No
// sign, blank, exponent, hexadecimal or other form that the C library would also read.
bool ParseCount(const FString& Text, int32& Out)
{
    const std::string Digits = Text.ToStdString();
    // Six digits at most keep atoi inside the int32 range. Leading zeros count towards the six, so
    // "000064" is read as 64 and "0000064" is refused.
    if (!IsDigits(Digits) || Digits.size() > 6)
        return false;
    Out = std::atoi(Digits.c_str());
    return Out <= 64;
}

bool ParseSeconds(const FString& Text, float& Out)
{
    const std::string Number = Text.ToStdString();
    const size_t Point = Number.find('.');
    // Without a point, find gives npos and the first substr is the whole text. ".5" and "5." both
    // fail, each having one empty side.
    if (!IsDigits(Number.substr(0, Point)) ||
        (Point != std::string::npos && !IsDigits(Number.substr(Point + 1))))
        return false;
    const double Value = std::strtod(Number.c_str(), nullptr);
    if (Value <= 0.0 || Value > 3600.0)
        return false;
    Out = static_cast<float>(Value);
    return true;
}
} // namespace

const char* NoClientReason()
{
    return "a networked game needs at least one client, since a server runs no portal logic of its own";
}

const char* GameUsage()
{
    return "usage: quillmeres [--net standalone|listen|dedicated] [--clients N (1-64)] [--seconds S "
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
        // Takes the value here, so the loop's own increment lands on the next option. The text is
        // not checked for being an option itself: "--net --clients" reports '--clients' as a bad
        // value for --net.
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
            // Tells a typed 0 from an omitted option, since both leave Clients at 0.
            Options.bClientsSet = true;
        }
        else if (!ParseSeconds(Value, Options.Seconds))
        {
            OutError = "bad value '" + Value + "' for --seconds";
            return std::nullopt;
        }
    }
    // A standalone game still accepts an explicit "--clients 0", which asks for nothing it lacks.
    if (Options.NetMode == EGameNetMode::Standalone && Options.bClientsSet && Options.Clients > 0)
    {
        OutError = "--clients needs --net listen or --net dedicated";
        return std::nullopt;
    }
    // "--net listen" alone becomes 1 client here, while "--net listen --clients 0" keeps its 0 and
    // is refused by the next check.
    if (Options.NetMode != EGameNetMode::Standalone && !Options.bClientsSet)
        Options.Clients = 1;
    if (Options.NetMode != EGameNetMode::Standalone && Options.Clients < 1)
    {
        OutError = NoClientReason();
        return std::nullopt;
    }
    return Options;
}
