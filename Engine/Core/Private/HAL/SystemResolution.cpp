/*
 * Keeps the current display resolution in two statics and changes it through a console variable. A
 * request is formatted as text and set on the variable, whose change callback parses it back into
 * the statics. Registration must come first, because a request that finds no variable does
 * nothing.
 */
#include "HAL/SystemResolution.h"
#include "HAL/IConsoleManager.h"
#include "EngineConsoleVariables.h"

#include <charconv>
#include <string_view>

int32 FSystemResolution::ResX = 1280;
int32 FSystemResolution::ResY = 720;

namespace
{
constexpr const TCHAR* SetResName = TEXT("r.SetRes");

// Out is written only when the whole text is a number of at least 1, so "720p", "-5" and an
// overflowing value fail.
bool ParseDimension(std::string_view Text, int32& Out)
{
    int32 Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Value < 1)
        return false;
    Out = Value;
    return true;
}
} // namespace

bool FSystemResolution::ParseResolution(const TCHAR* Text, int32& OutResX, int32& OutResY)
{
    if (!Text)
        return false;
    std::string_view Value(Text);
    while (!Value.empty() && Value.front() == ' ')
        Value.remove_prefix(1);
    while (!Value.empty() && Value.back() == ' ')
        Value.remove_suffix(1);
    // Window-mode suffixes: "f" fullscreen, "wf" windowed fullscreen, "w" windowed.
    for (std::string_view Suffix : {"wf", "f", "w"})
    {
        // "wf" is tried before "f": otherwise "1280x720wf" would lose only its "f" and "720w"
        // would fail to parse.
        if (Value.size() > Suffix.size() &&
            FString(Value.substr(Value.size() - Suffix.size())) == FString(Suffix))
        {
            Value.remove_suffix(Suffix.size());
            break;
        }
    }
    const size_t Separator = Value.find_first_of("xX");
    if (Separator == std::string_view::npos)
        return false;
    int32 X = 0;
    int32 Y = 0;
    if (!ParseDimension(Value.substr(0, Separator), X) || !ParseDimension(Value.substr(Separator + 1), Y))
        return false;
    // Both outputs are written together after both parts parse, so a failure leaves the caller's
    // values alone.
    OutResX = X;
    OutResY = Y;
    return true;
}

void FSystemResolution::RequestResolutionChange(int32 InResX, int32 InResY)
{
    if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(SetResName))
        Variable->Set(FString::Printf("%dx%d", InResX, InResY));
}

namespace QM::Console
{
void RegisterEngineConsoleVariables(IConsoleManager& InManager)
{
    // Runs inside the manager's construction: use InManager, never IConsoleManager::Get().
    IConsoleVariable* SetRes = InManager.RegisterConsoleVariable(
        SetResName, TEXT("1280x720"), TEXT("Set the display resolution for the current game view."));
    SetRes->OnChangedDelegate().AddLambda(
        [](IConsoleVariable* Variable)
        {
            // The result can be ignored, since unparsable text keeps the previous resolution.
            FSystemResolution::ParseResolution(*Variable->GetString(), FSystemResolution::ResX,
                                               FSystemResolution::ResY);
        });
}
} // namespace QM::Console
