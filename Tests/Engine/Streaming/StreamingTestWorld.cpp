/*
 * Sets up a playing world in which a level built in code can be streamed, and turns what happens
 * there into lines of text. The constructor registers the level's builder, creates the world with
 * its log and recorder, and begins play last. AddCave binds the recorder to a new instance before
 * handing it to the streaming subsystem, so events from the first load onwards lead to Record,
 * which writes to the world's log. Events and ClearLog work on that same log.
 */
#include "StreamingTestWorld.h"

#include "Engine/LevelBounds.h"
#include "Engine/LevelContentRegistry.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "Components/SceneComponent.h"
#include "Level.h"

IMPLEMENT_CLASS(UStreamingEventRecorder, "/Script/StreamingTests",
                [](FClassBuilder& B)
                {
                    B.Function("Loaded", &UStreamingEventRecorder::Loaded, FUNC_None)
                        .Function("Unloaded", &UStreamingEventRecorder::Unloaded, FUNC_None)
                        .Function("Shown", &UStreamingEventRecorder::Shown, FUNC_None)
                        .Function("Hidden", &UStreamingEventRecorder::Hidden, FUNC_None);
                })
IMPLEMENT_CLASS(AStreamedRock, "/Script/StreamingTests")

AStreamedRock::AStreamedRock()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
}

void UStreamingEventRecorder::Watch(ULevelStreaming* Level)
{
    Watched = Level;
    Level->OnLevelLoaded.AddDynamic(this, &UStreamingEventRecorder::Loaded);
    Level->OnLevelUnloaded.AddDynamic(this, &UStreamingEventRecorder::Unloaded);
    Level->OnLevelShown.AddDynamic(this, &UStreamingEventRecorder::Shown);
    Level->OnLevelHidden.AddDynamic(this, &UStreamingEventRecorder::Hidden);
}

void UStreamingEventRecorder::Record(const std::string& Event)
{
    // The state is read while the event is being broadcast. The line is written before the hook
    // runs, so whatever the hook logs comes after it.
    USceneTestLog::Write(this, "Event:" + Event + ":" + LexToString(Watched->GetLevelStreamingState()));
    if (Hook)
        Hook(Event);
}

FStreamingTestWorld::FStreamingTestWorld(const FString& Prefix, const char* MapName)
{
    FLevelContentRegistry::RegisterLevelAsset(
        CaveAsset,
        [](UWorld* InWorld, ULevel* InLevel)
        {
            FActorSpawnParameters Params;
            // Puts the actors into the streamed level instead of the world's persistent one, so
            // they come and go with it.
            Params.OverrideLevel = InLevel;
            Params.Name = FName("Rock");
            InWorld->SpawnActor<AStreamedRock>(FVector(100, 0, 0), FRotator(0, 0, 0), Params);
            Params.Name = FName("Bounds");
            ALevelBounds* Bounds =
                InWorld->SpawnActor<ALevelBounds>(FVector(0, 0, 50), FRotator(0, 0, 0), Params);
            // The scale is the full size of the box, so around (0, 0, 50) it spans X -500 to 500,
            // Y -400 to 400 and Z -150 to 250.
            Bounds->SetActorScale3D(FVector(1000, 800, 400));
        });
    World = UWorld::CreateWorld(EWorldType::Game, FName(MapName), Prefix);
    World->GetOrAddSubsystem<USceneTestLog>();
    Recorder = NewObject<UStreamingEventRecorder>(World);
    Recorder->AddToRoot(); // bound by weak delegates only; goes with the world
    World->BeginPlay();
}

FStreamingTestWorld::~FStreamingTestWorld()
{
    if (World)
        World->DestroyWorld();
}

ULevelStreamingSubsystem* FStreamingTestWorld::Streaming() const
{
    return ULevelStreamingSubsystem::Get(World);
}

ULevelStreamingDynamic* FStreamingTestWorld::AddCave(const FTransform& Transform)
{
    ULevelStreamingDynamic* Level = NewObject<ULevelStreamingDynamic>(World);
    Level->SetWorldAsset(TSoftObjectPtr<UWorld>(FSoftObjectPath(CaveInstance)));
    // The world asset above gives the instance its own name; this names the registered asset whose
    // builder fills it.
    Level->PackageNameToLoad = FName(CaveAsset);
    Level->LevelTransform = Transform;
    Level->SetShouldBeLoaded(true);
    Level->SetShouldBeVisible(true);
    Recorder->Watch(Level);
    Streaming()->AddStreamingLevel(Level);
    return Level;
}

std::vector<std::string> FStreamingTestWorld::Events() const
{
    std::vector<std::string> Out;
    for (const std::string& Line : World->GetOrAddSubsystem<USceneTestLog>()->Lines)
    {
        // A dot anywhere drops the line, so names used in expected events must not contain one.
        if (Line.find(":Tick") == std::string::npos && Line.find('.') == std::string::npos)
            Out.push_back(Line);
    }
    return Out;
}

void FStreamingTestWorld::ClearLog() const
{
    World->GetOrAddSubsystem<USceneTestLog>()->Lines.clear();
}

void FStreamingTestWorld::Tick(int32 Frames, float DeltaSeconds) const
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
        World->Tick(DeltaSeconds);
}
