/*
 * Turns text into small indices into one shared table, so that names can be stored and matched as
 * numbers. The constructor splits off a numeric suffix, then looks up the remaining text twice
 * under the table's lock: by exact spelling for display, and by lowercase for comparison. The
 * string methods reverse this, reading the spelling back under the same lock and reattaching the
 * suffix.
 */
#include "NameTypes.h"

#include <cctype>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace
{
// The process-wide name table. Entry 0 is "None". Names are only ever added.
struct FNameTable
{
    std::mutex Mutex;
    std::deque<std::string> Entries{"None"};
    std::unordered_map<std::string, uint32> ByExactText{{"None", 0}};
    std::unordered_map<std::string, uint32> ByLowerText{{"none", 0}};

    static FNameTable& Get()
    {
        static FNameTable Table;
        return Table;
    }

    // The caller must hold Mutex. The new index is the size before the push, so it matches the
    // entry's position.
    uint32 FindOrAddExact(const std::string& Text)
    {
        auto It = ByExactText.find(Text);
        if (It != ByExactText.end())
            return It->second;
        const uint32 Index = static_cast<uint32>(Entries.size());
        Entries.push_back(Text);
        ByExactText.emplace(Text, Index);
        return Index;
    }
};

std::string Lowered(std::string Text)
{
    for (char& C : Text)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return Text;
}

// Splits "Tag_12" into "Tag" and 13; a suffix with a leading zero ("Tag_01") stays part of the name.
void SplitNumber(const std::string& Text, std::string& OutPlain, int32& OutNumber)
{
    OutPlain = Text;
    OutNumber = NAME_NO_NUMBER;
    const size_t Underscore = Text.rfind('_');
    if (Underscore == std::string::npos || Underscore + 1 >= Text.size())
        return;
    const std::string Digits = Text.substr(Underscore + 1);
    // Nine digits at most keep the value plus one within int32: 999999999 becomes 1000000000. A
    // lone "0" passes, so "Tag_0" yields 1.
    if (Digits.size() > 9 || (Digits.size() > 1 && Digits[0] == '0'))
        return;
    for (char C : Digits)
    {
        if (!std::isdigit(static_cast<unsigned char>(C)))
            return;
    }
    OutPlain = Text.substr(0, Underscore);
    OutNumber = std::stoi(Digits) + 1;
}
} // namespace

FName::FName(const char* Text)
{
    if (!Text || !*Text)
        return;
    std::string Plain;
    SplitNumber(Text, Plain, Number);
    FNameTable& Table = FNameTable::Get();
    std::lock_guard Lock(Table.Mutex);
    DisplayIndex = Table.FindOrAddExact(Plain);
    const std::string Lower = Lowered(Plain);
    auto It = Table.ByLowerText.find(Lower);
    // The first spelling seen supplies the shared index: on a fresh table "Cave" gets display and
    // comparison index 1, then "cave" gets 2 and 1.
    if (It == Table.ByLowerText.end())
        It = Table.ByLowerText.emplace(Lower, DisplayIndex).first;
    ComparisonIndex = It->second;
}

FString FName::GetPlainNameString() const
{
    FNameTable& Table = FNameTable::Get();
    std::lock_guard Lock(Table.Mutex);
    return FString(Table.Entries[DisplayIndex]);
}

FString FName::ToString() const
{
    FString Plain = GetPlainNameString();
    if (Number == NAME_NO_NUMBER)
        return Plain;
    // Undoes the offset added by SplitNumber: a stored 13 prints as "_12".
    return Plain + "_" + FString::FromInt(Number - 1);
}
