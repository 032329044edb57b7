#pragma once
// What the engine registered at start-up, as text: the plug-in's reflection package with its records
// in order, the modules, the console variable and the project name.

#include "CoreMinimal.h"

/** The report, one line per entry, for the package PackageName. */
TArray<FString> DescribeRegistration(const FString& PackageName);
