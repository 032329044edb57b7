/*
 * Keeps what follows the slash found in a package name, or the whole name if there is none.
 */
#include "Misc/PackageName.h"

FString FPackageName::GetShortName(const FString& LongPackageName)
{
    const int32 Slash = LongPackageName.Find(TEXT("/"), ESearchCase::CaseSensitive, true);
    return Slash == INDEX_NONE ? LongPackageName : LongPackageName.Mid(Slash + 1);
}
