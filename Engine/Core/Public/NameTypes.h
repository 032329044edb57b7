#pragma once
// FName: an interned name. Comparison ignores letter case; a trailing "_N" number suffix is kept
// apart and counts ("Tag_2" != "Tag_3", "Tag_2" == "TAG_2", "Tag" != "Tag_0").
//   FName A("Cave"); A == FName("cave");   // true
//   FName(NAME_None).IsNone();             // true; FName("") and FName("None") are none too

#include "Containers/UnrealString.h"

enum EName
{
    NAME_None = 0,
};

/** Number value meaning "no number suffix". */
constexpr int32 NAME_NO_NUMBER = 0;

class FName
{
public:
    FName() = default;
    FName(EName) {}
    FName(const char* Text);
    FName(const FString& Text) : FName(*Text) {}
    /** A name with an explicit internal number: 0 is no suffix, N+1 is the suffix "_N". */
    FName(const FName& Base, int32 InNumber)
        : ComparisonIndex(Base.ComparisonIndex), DisplayIndex(Base.DisplayIndex), Number(InNumber)
    {
    }

    bool IsNone() const { return ComparisonIndex == 0 && Number == NAME_NO_NUMBER; }
    FString ToString() const;
    /** The name without its number suffix. */
    FString GetPlainNameString() const;
    int32 GetNumber() const { return Number; }
    void SetNumber(int32 InNumber) { Number = InNumber; }

    friend bool operator==(const FName& A, const FName& B)
    {
        return A.ComparisonIndex == B.ComparisonIndex && A.Number == B.Number;
    }
    friend bool operator!=(const FName& A, const FName& B) { return !(A == B); }
    /** Orders names alphabetically, ignoring case (slow: compares the strings). */
    bool LexicalLess(const FName& Other) const { return ToString() < Other.ToString(); }

    uint32 GetComparisonIndex() const { return ComparisonIndex; }

private:
    uint32 ComparisonIndex = 0; // entry of the lower-cased plain name; 0 is "None"
    uint32 DisplayIndex = 0;    // entry of the plain name as first written
    int32 Number = NAME_NO_NUMBER;
};

template <>
struct std::hash<FName>
{
    size_t operator()(const FName& Name) const noexcept
    {
        return (static_cast<size_t>(Name.GetComparisonIndex()) << 20) ^ static_cast<size_t>(Name.GetNumber());
    }
};
