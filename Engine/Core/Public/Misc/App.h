#pragma once
// FApp: process-wide facts about the running game that the engine reads, such as the project's name.
//   FApp::SetProjectName(TEXT("Quillmeres"));     // done by the primary game module at static init
//   FString Name = FApp::GetProjectName();         // "UnrealGame" until a game sets it

#include "CoreTypes.h"

class FApp
{
public:
    /** The project's name; the built-in "UnrealGame" until SetProjectName. Valid until the next set. */
    static const TCHAR* GetProjectName();
    /** Replaces the project's name; safe from static initialisers. A null name sets the empty name. */
    static void SetProjectName(const TCHAR* InProjectName);
};
