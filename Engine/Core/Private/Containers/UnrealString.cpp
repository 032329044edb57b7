/*
 * Implements the string class over a std::string member, Data. Find drives Contains and Split,
 * while Left, Right and Mid clamp their arguments, so out-of-range counts are allowed.
 * Case-insensitive work folds ASCII letters byte by byte, and equality, ordering and hashing must
 * agree on that folding. Methods that transform text are const and return a new string.
 */
#include "Containers/UnrealString.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace
{
// Letter case folds for ASCII only, as tolower does in the "C" locale the engine runs in; inline, since
// every case-insensitive compare and hash runs it per character.
inline char Lower(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// ASCII case folding without the C library call: paths and names are compared often and are mostly
// equal character for character.
char FoldAscii(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool CharsEqual(char A, char B, ESearchCase Case)
{
    return A == B || (Case == ESearchCase::IgnoreCase && FoldAscii(A) == FoldAscii(B));
}
} // namespace

bool FString::Equals(const FString& Other, ESearchCase Case) const
{
    if (Data.size() != Other.Data.size())
        return false;
    for (size_t I = 0; I < Data.size(); ++I)
    {
        if (!CharsEqual(Data[I], Other.Data[I], Case))
            return false;
    }
    return true;
}

// Returns -1, 0 or 1. Folding to lower case affects where punctuation sorts: '_' (95) comes before
// 'A' folded to 97, but after 'A' (65) when case counts.
int32 FString::Compare(const FString& Other, ESearchCase Case) const
{
    const size_t Count = std::min(Data.size(), Other.Data.size());
    for (size_t I = 0; I < Count; ++I)
    {
        const char A = Case == ESearchCase::IgnoreCase ? Lower(Data[I]) : Data[I];
        const char B = Case == ESearchCase::IgnoreCase ? Lower(Other.Data[I]) : Other.Data[I];
        // Bytes compare as unsigned, so those from 128 up sort after ASCII even where char is
        // signed.
        if (A != B)
            return static_cast<unsigned char>(A) < static_cast<unsigned char>(B) ? -1 : 1;
    }
    if (Data.size() == Other.Data.size())
        return 0;
    return Data.size() < Other.Data.size() ? -1 : 1;
}

bool FString::StartsWith(const FString& Prefix, ESearchCase Case) const
{
    return Prefix.Len() <= Len() && Left(Prefix.Len()).Equals(Prefix, Case);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase Case) const
{
    return Suffix.Len() <= Len() && Right(Suffix.Len()).Equals(Suffix, Case);
}

bool FString::Contains(const FString& Part, ESearchCase Case) const
{
    return Find(Part, Case) != INDEX_NONE;
}

// Returns the first matching position, or the last one with bFromEnd. An empty Part matches at
// once: at 0 from the front, at Len() from the back.
int32 FString::Find(const FString& Part, ESearchCase Case, bool bFromEnd) const
{
    if (Part.Len() > Len())
        return INDEX_NONE;
    const auto Matches = [&](int32 At)
    {
        for (int32 I = 0; I < Part.Len(); ++I)
        {
            if (!CharsEqual(Data[At + I], Part.Data[I], Case))
                return false;
        }
        return true;
    };
    if (bFromEnd)
    {
        for (int32 At = Len() - Part.Len(); At >= 0; --At)
            if (Matches(At))
                return At;
    }
    else
    {
        for (int32 At = 0; At + Part.Len() <= Len(); ++At)
            if (Matches(At))
                return At;
    }
    return INDEX_NONE;
}

FString FString::Left(int32 Count) const
{
    return FString(Data.substr(0, static_cast<size_t>(std::clamp(Count, 0, Len()))));
}

FString FString::Right(int32 Count) const
{
    const int32 Kept = std::clamp(Count, 0, Len());
    return FString(Data.substr(static_cast<size_t>(Len() - Kept)));
}

FString FString::Mid(int32 Start, int32 Count) const
{
    const int32 From = std::clamp(Start, 0, Len());
    // Limiting by what is left, not by Start + Count, lets a huge Count mean "the rest" without
    // overflow: on "abcde", Mid(3, 10) keeps 2 characters, "de".
    const int32 Kept = std::clamp(Count, 0, Len() - From);
    return FString(Data.substr(static_cast<size_t>(From), static_cast<size_t>(Kept)));
}

FString FString::ToLower() const
{
    std::string Out = Data;
    std::transform(Out.begin(), Out.end(), Out.begin(), Lower);
    return FString(std::move(Out));
}

FString FString::ToUpper() const
{
    std::string Out = Data;
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    std::transform(Out.begin(), Out.end(), Out.begin(),
                   [](char C) { return static_cast<char>(std::toupper(static_cast<unsigned char>(C))); });
    return FString(std::move(Out));
}

// The delimiter goes into neither half. With no match the result is false and both outputs stay
// untouched; either pointer may be null.
bool FString::Split(const FString& Delimiter, FString* OutLeft, FString* OutRight, bool bFromEnd) const
{
    const int32 At = Find(Delimiter, ESearchCase::CaseSensitive, bFromEnd);
    if (At == INDEX_NONE)
        return false;
    if (OutLeft)
        *OutLeft = Left(At);
    if (OutRight)
        *OutRight = Mid(At + Delimiter.Len());
    return true;
}

TArray<FString> FString::ParseIntoArray(const FString& Delimiter, bool bCullEmpty) const
{
    TArray<FString> Parts;
    // An empty delimiter would be found at From forever without moving on, so the whole string
    // becomes the single part, even when it is empty and bCullEmpty is set.
    if (Delimiter.IsEmpty())
    {
        Parts.Add(*this);
        return Parts;
    }
    size_t From = 0;
    while (true)
    {
        const size_t At = Data.find(Delimiter.Data, From);
        const std::string Part = Data.substr(From, At == std::string::npos ? std::string::npos : At - From);
        // "a,,b" cut at "," gives "a", "" and "b", or just "a" and "b" with bCullEmpty.
        if (!Part.empty() || !bCullEmpty)
            Parts.Add(FString(Part));
        if (At == std::string::npos)
            break;
        From = At + Delimiter.Data.size();
    }
    return Parts;
}

FString FString::Replace(const FString& From, const FString& To) const
{
    if (From.IsEmpty())
        return *this;
    std::string Out;
    size_t Start = 0;
    while (true)
    {
        const size_t At = Data.find(From.Data, Start);
        if (At == std::string::npos)
            break;
        Out.append(Data, Start, At - Start);
        Out += To.Data;
        // The search resumes in the source after the match, so inserted text is not searched
        // again: replacing "a" by "aa" in "aa" gives "aaaa" and ends.
        Start = At + From.Data.size();
    }
    Out.append(Data, Start, std::string::npos);
    return FString(std::move(Out));
}

FString operator/(const FString& A, const FString& B)
{
    // Returning early for an empty side adds no stray slash and keeps back() and front() off empty
    // strings.
    if (A.IsEmpty())
        return B;
    if (B.IsEmpty())
        return A;
    const bool SlashA = A.Data.back() == '/';
    const bool SlashB = B.Data.front() == '/';
    if (SlashA && SlashB)
        return FString(A.Data + B.Data.substr(1));
    return FString(A.Data + (SlashA || SlashB ? "" : "/") + B.Data);
}

FString FString::SanitizeFloat(double Value)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof(Buffer), "%.6g", Value);
    std::string Out = Buffer;
    // A whole number gets ".0" so that it still reads as a float: 3 becomes "3.0". Exponents,
    // "inf" and "nan" contain one of these letters and stay as they are.
    if (Out.find_first_of(".eEni") == std::string::npos)
        Out += ".0";
    return FString(std::move(Out));
}

FString FString::Printf(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    va_list Copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves Args fresh for
    // the writing pass.
    va_copy(Copy, Args);
    const int Needed = std::vsnprintf(nullptr, 0, Format, Copy);
    va_end(Copy);
    std::string Out(static_cast<size_t>(Needed > 0 ? Needed : 0), '\0');
    if (Needed > 0)
        std::vsnprintf(Out.data(), Out.size() + 1, Format, Args);
    va_end(Args);
    return FString(std::move(Out));
}

// Replaces {0}, {1} and so on by the argument of that index. A group that is empty, not all digits
// or out of range is copied as it stands: with one argument, "{0}{1}" keeps its "{1}".
FString FString::Format(const FString& Pattern, const TArray<FString>& Args)
{
    std::string Out;
    const std::string& In = Pattern.Data;
    for (size_t I = 0; I < In.size(); ++I)
    {
        if (In[I] == '{')
        {
            const size_t Close = In.find('}', I);
            if (Close != std::string::npos && Close > I + 1)
            {
                const std::string Field = In.substr(I + 1, Close - I - 1);
                // Eight digits at most means 99999999 at most, so stoi cannot overflow and throw.
                if (std::all_of(Field.begin(), Field.end(),
                                [](char C) { return std::isdigit(static_cast<unsigned char>(C)); }) &&
                    Field.size() < 9)
                {
                    const int32 ArgIndex = std::stoi(Field);
                    if (Args.IsValidIndex(ArgIndex))
                    {
                        Out += Args[ArgIndex].Data;
                        I = Close;
                        continue;
                    }
                }
            }
        }
        Out += In[I];
    }
    return FString(std::move(Out));
}

FString FString::Join(const TArray<FString>& Parts, const FString& Separator)
{
    std::string Out;
    for (int32 I = 0; I < Parts.Num(); ++I)
    {
        if (I > 0)
            Out += Separator.Data;
        Out += Parts[I].Data;
    }
    return FString(std::move(Out));
}

size_t std::hash<FString>::operator()(const FString& Text) const noexcept
{
    // FNV-1a over the lower-cased characters, so that keys equal ignoring case hash alike.
    uint64 Hash = 1469598103934665603ull;
    for (char C : Text.ToStdString())
    {
        // This must fold as CharsEqual does, or keys that compare equal would hash apart. The
        // unsigned cast stops bytes from 128 up from sign-extending into the high bits of Hash.
        Hash ^= static_cast<unsigned char>(Lower(C));
        Hash *= 1099511628211ull;
    }
    return static_cast<size_t>(Hash);
}
