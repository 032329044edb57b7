#pragma once
// FString: the engine's string. Equality and hashing ignore letter case, as engine code relies on
// for level names and paths; Equals(..., ESearchCase::CaseSensitive) compares exactly.
//   FString Name = FString::Format(TEXT("{0}_QML"), {FString("Cave")});   // "Cave_QML"
//   Name.EndsWith(TEXT("cave_qml"));                                        // true: case ignored

#include "Containers/Array.h"

#include <functional>
#include <string>
#include <string_view>

enum class ESearchCase : uint8
{
    CaseSensitive,
    IgnoreCase,
};

class FString
{
public:
    FString() = default;
    FString(const char* Text) : Data(Text ? Text : "") {}
    FString(std::string Text) : Data(std::move(Text)) {}
    FString(std::string_view Text) : Data(Text) {}

    const char* operator*() const { return Data.c_str(); }
    const std::string& ToStdString() const { return Data; }
    int32 Len() const { return static_cast<int32>(Data.size()); }
    bool IsEmpty() const { return Data.empty(); }
    void Empty() { Data.clear(); }

    bool Equals(const FString& Other, ESearchCase Case = ESearchCase::CaseSensitive) const;
    int32 Compare(const FString& Other, ESearchCase Case = ESearchCase::CaseSensitive) const;
    bool StartsWith(const FString& Prefix, ESearchCase Case = ESearchCase::IgnoreCase) const;
    bool EndsWith(const FString& Suffix, ESearchCase Case = ESearchCase::IgnoreCase) const;
    bool Contains(const FString& Part, ESearchCase Case = ESearchCase::IgnoreCase) const;
    /** Index of the first (or, with bFromEnd, last) occurrence of Part, or INDEX_NONE. */
    int32 Find(const FString& Part, ESearchCase Case = ESearchCase::IgnoreCase, bool bFromEnd = false) const;

    FString Left(int32 Count) const;
    FString Right(int32 Count) const;
    FString Mid(int32 Start, int32 Count = INT32_MAX) const;
    FString ToLower() const;
    FString ToUpper() const;
    /** Splits at the first (or last) Delimiter; false and both outputs untouched when it is absent. */
    bool Split(const FString& Delimiter, FString* OutLeft, FString* OutRight, bool bFromEnd = false) const;
    TArray<FString> ParseIntoArray(const FString& Delimiter, bool bCullEmpty = true) const;
    FString Replace(const FString& From, const FString& To) const;

    FString& operator+=(const FString& Other)
    {
        Data += Other.Data;
        return *this;
    }
    FString& operator+=(const char* Other)
    {
        Data += Other;
        return *this;
    }
    FString& operator+=(char Other)
    {
        Data += Other;
        return *this;
    }
    friend FString operator+(const FString& A, const FString& B) { return FString(A.Data + B.Data); }
    friend FString operator+(const FString& A, const char* B) { return FString(A.Data + B); }
    friend FString operator+(const char* A, const FString& B) { return FString(A + B.Data); }
    friend FString operator/(const FString& A, const FString& B);

    /** Case-insensitive, as engine strings compare. */
    friend bool operator==(const FString& A, const FString& B)
    {
        return A.Equals(B, ESearchCase::IgnoreCase);
    }
    friend bool operator==(const FString& A, const char* B)
    {
        return A.Equals(FString(B), ESearchCase::IgnoreCase);
    }
    friend bool operator<(const FString& A, const FString& B)
    {
        return A.Compare(B, ESearchCase::IgnoreCase) < 0;
    }

    static FString FromInt(int64 Value) { return FString(std::to_string(Value)); }
    /** A float as the engine prints it: shortest form with at least one decimal ("1.0", "0.25"). */
    static FString SanitizeFloat(double Value);
    static FString Printf(const char* Format, ...) __attribute__((format(printf, 1, 2)));
    /** Replaces "{0}", "{1}", ... by the matching argument; unknown or malformed fields stay as written. */
    static FString Format(const FString& Pattern, const TArray<FString>& Args);
    static FString Join(const TArray<FString>& Parts, const FString& Separator);

private:
    std::string Data;
};

template <>
struct std::hash<FString>
{
    size_t operator()(const FString& Text) const noexcept;
};
