#pragma once
// Shared pieces of the streaming tests: a playing world with the level asset "Cave" registered, and a
// recorder that writes the four streaming events, with the level's state, into the world's log.

#include "Engine/Scene/SceneTestHelpers.h"
#include "Engine/LevelStreamingDynamic.h"

#include <functional>
#include <string>
#include <vector>

/** The level asset the tests stream: a logging actor "Rock" at (100, 0, 0) and level bounds "Bounds"
 *  centred at (0, 0, 50), 1000 x 800 x 400. */
inline constexpr const char* CaveAsset = "/Game/StreamingTest/Cave";
inline constexpr const char* CaveInstance = "/Game/StreamingTest/Cave_QML.Cave";

/** Bound by name to a streaming level's events; logs "Event:<Name>:<state>" and runs the hook. */
class UStreamingEventRecorder : public UObject
{
    DECLARE_CLASS(UStreamingEventRecorder, UObject)
public:
    void Watch(ULevelStreaming* Level);
    void Loaded() { Record("Loaded"); }
    void Unloaded() { Record("Unloaded"); }
    void Shown() { Record("Shown"); }
    void Hidden() { Record("Hidden"); }
    std::function<void(const std::string& Event)> Hook;
    /** The watched level stays alive with the recorder, so that tests can read it once it is forgotten. */
    void AddReferencedObjects(FReferenceCollector& Collector) override
    {
        Super::AddReferencedObjects(Collector);
        Collector.AddReferencedObject(Watched);
    }

private:
    void Record(const std::string& Event);
    ULevelStreaming* Watched = nullptr;
};

/** A logging actor with a scene root, so that the level transform has something to place. */
class AStreamedRock : public ALoggingActor
{
    DECLARE_CLASS(AStreamedRock, ALoggingActor)
public:
    AStreamedRock();
};

/** A playing game world ("/Game/Maps/<Prefix><MapName>"); destroyed with the fixture. */
struct FStreamingTestWorld
{
    explicit FStreamingTestWorld(const FString& Prefix = FString(), const char* MapName = "StreamHall");
    ~FStreamingTestWorld();
    UWorld* operator->() const { return World; }
    ULevelStreamingSubsystem* Streaming() const;
    /** A Cave instance at Transform, asked loaded and visible, watched by Recorder, added to the world. */
    ULevelStreamingDynamic* AddCave(const FTransform& Transform = FTransform::Identity);
    /** The log without ticks and component lines: actor life cycle and streaming events, in order. */
    std::vector<std::string> Events() const;
    void ClearLog() const;
    void Tick(int32 Frames = 1, float DeltaSeconds = 1.0f / 60.0f) const;

    UWorld* World = nullptr;
    UStreamingEventRecorder* Recorder = nullptr;
};
