#pragma once
// FSystemResolution: the size of the game view the engine holds, driven by the "r.SetRes" console variable.
//   IConsoleManager::Get().ProcessConsoleLine(TEXT("r.SetRes 1920x1080"));
//   int32 Width = FSystemResolution::ResX;          // 1920 from now on
// A malformed r.SetRes value ("abc", "0x720") leaves ResX/ResY at the last good resolution.

#include "CoreTypes.h"

struct FSystemResolution
{
    /** Width and height in pixels; 1280x720 until r.SetRes says otherwise. */
    static int32 ResX;
    static int32 ResY;

    /** Sets r.SetRes to "WxH"; ResX/ResY follow at once. Sizes below 1 are ignored like any malformed value.
     */
    static void RequestResolutionChange(int32 InResX, int32 InResY);

    /** Parses "WxH" (both at least 1; a trailing window-mode letter "f", "w" or "wf" is allowed);
     *  false and the outputs untouched when malformed. */
    static bool ParseResolution(const TCHAR* Text, int32& OutResX, int32& OutResY);
};
