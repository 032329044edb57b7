#pragma once
// UEngine: the process-wide engine object. GEngine is null until InitEngine() (Engine/EngineLoop.h)
// and again after ShutdownEngine(); code that reads engine settings must allow for that.
//   const float Gamma = GEngine ? GEngine->DisplayGamma : 2.2f;

#include "CoreUObject.h"

/** What GetWorldFromContextObject does when the context has no world. */
enum class EGetWorldErrorMode : uint8
{
    ReturnNull, // quietly
    LogAndReturnNull,
    Assert,
};

class UEngine : public UObject
{
    DECLARE_CLASS(UEngine, UObject)
public:
    /** Gamma the game view is displayed with. */
    float DisplayGamma = 2.2f;

    /** The world of a context object: the object itself when it is a world, else the world its outer
     *  chain lives in; null for a null context or one outside any world (asserting only in Assert mode). */
    UWorld* GetWorldFromContextObject(const UObject* Object,
                                      EGetWorldErrorMode ErrorMode = EGetWorldErrorMode::ReturnNull) const;

    /** GetWorldFromContextObject that works without an engine object, for engine code that may run
     *  before InitEngine(); quiet on failure. */
    static UWorld* FindWorldFromContextObject(const UObject* Object);
};

/** The engine object; null before InitEngine() and after ShutdownEngine(). */
extern UEngine* GEngine;
