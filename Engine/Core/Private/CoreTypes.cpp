/*
 * Writes a failed assertion's expression, place and optional message to stderr, then aborts
 * without returning to the caller.
 */
#include "CoreTypes.h"

#include <cstdio>
#include <cstdlib>

namespace QM::Detail
{
void AssertFailed(const char* Expression, const char* File, int Line, const char* Message)
{
    std::fprintf(stderr, "Assertion failed: %s at %s:%d%s%s\n", Expression, File, Line, Message ? ": " : "",
                 Message ? Message : "");
    std::abort();
}
} // namespace QM::Detail
