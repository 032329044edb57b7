#pragma once
// Fixed-width integer names, TEXT() and the engine's assertion macros.
//   check(Ptr != nullptr);            // programmer error: aborts with file and line
//   checkf(World, "Did you call BeginPlay()?");
// Conditions the game treats as normal (a missing object, a stale reference) never use these.

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using TCHAR = char;

#define TEXT(x) x
#define INDEX_NONE (-1)

namespace QM::Detail
{
[[noreturn]] void AssertFailed(const char* Expression, const char* File, int Line, const char* Message);
} // namespace QM::Detail

#define check(expr)                                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr))                                                                                         \
            ::QM::Detail::AssertFailed(#expr, __FILE__, __LINE__, nullptr);                                  \
    } while (0)

#define checkf(expr, msg)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr))                                                                                         \
            ::QM::Detail::AssertFailed(#expr, __FILE__, __LINE__, msg);                                      \
    } while (0)
