#pragma once
// FPackageName: helpers for long package names ("/Game/Maps/Cave"), which name packages, never objects.
//   FPackageName::GetShortName(TEXT("/Game/Maps/Cave"));   // "Cave"

#include "Containers/UnrealString.h"

class FPackageName
{
public:
    /** The package's own name, after the last '/'; the whole name when it has no '/'. */
    static FString GetShortName(const FString& LongPackageName);
};
