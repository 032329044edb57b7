/*
 * Turns engine callbacks into text lines that tests can compare, inside a throwaway world. The
 * logging actor and component pass their lines to USceneTestLog::Write, which finds the world from
 * the calling object and appends to that world's subsystem, so actor and component events share
 * one ordered list. UEventRecorder works apart from this: it keeps its own Lines, filled by the
 * delegates that Watch and WatchTransform bind. FSceneTestWorld creates the world and its log,
 * starts play if asked, and destroys the world in its destructor.
 */
#include "SceneTestHelpers.h"

IMPLEMENT_CLASS(USceneTestLog, "/Script/SceneTests")
IMPLEMENT_CLASS(ALoggingActor, "/Script/SceneTests")
IMPLEMENT_CLASS(ULoggingComponent, "/Script/SceneTests")
IMPLEMENT_CLASS(ABoxActor, "/Script/SceneTests")
IMPLEMENT_CLASS(UEventRecorder, "/Script/SceneTests",
                [](FClassBuilder& B)
                {
                    // The two handlers that Watch binds with AddDynamic are registered here by
                    // name; OnMoved is bound with AddUObject and has no entry.
                    B.Function("OnBegin", &UEventRecorder::OnBegin, FUNC_None)
                        .Function("OnEnd", &UEventRecorder::OnEnd, FUNC_None);
                })

namespace
{
const char* ReasonName(EEndPlayReason::Type Reason)
{
    switch (Reason)
    {
    case EEndPlayReason::Destroyed:
        return "Destroyed";
    case EEndPlayReason::LevelTransition:
        return "LevelTransition";
    case EEndPlayReason::EndPlayInEditor:
        return "EndPlayInEditor";
    case EEndPlayReason::RemovedFromWorld:
        return "RemovedFromWorld";
    // Quit and every reason not listed above share this name.
    default:
        return "Quit";
    }
}
} // namespace

std::string NameOf(const UObject* Object)
{
    return Object ? Object->GetName().ToStdString() : std::string("None");
}

void USceneTestLog::Write(const UObject* Context, const std::string& Line)
{
    // A context without a world drops the line silently.
    if (UWorld* World = UWorld::GetWorldFromContextObject(Context))
        World->GetOrAddSubsystem<USceneTestLog>()->Lines.push_back(Line);
}

std::vector<std::string> USceneTestLog::Filter(const std::string& Prefix) const
{
    std::vector<std::string> Out;
    for (const std::string& Line : Lines)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. "A" also selects "AB:Tick", while "A:" does not; an empty prefix selects every
        // line.
        if (Line.rfind(Prefix, 0) == 0)
            Out.push_back(Line);
    }
    return Out;
}

ALoggingActor::ALoggingActor()
{
    PrimaryActorTick.bCanEverTick = true;
    Comp = CreateDefaultSubobject<ULoggingComponent>(FName("Comp"));
}

void ALoggingActor::OnConstruction(const FTransform&)
{
    USceneTestLog::Write(this, NameOf(this) + ":Construct");
}

void ALoggingActor::BeginPlay()
{
    AActor::BeginPlay();
    // Written after the base call, so anything logged during that call comes before this line.
    // EndPlay does the reverse and writes first.
    USceneTestLog::Write(this, NameOf(this) + ":BeginPlay");
    if (OnBeginPlayHook)
        OnBeginPlayHook(this);
}

void ALoggingActor::EndPlay(EEndPlayReason::Type Reason)
{
    USceneTestLog::Write(this, NameOf(this) + ":EndPlay:" + ReasonName(Reason));
    AActor::EndPlay(Reason);
}

void ALoggingActor::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    TickDeltas.Add(DeltaSeconds);
    USceneTestLog::Write(this, NameOf(this) + ":Tick");
    // The hook runs last, so it already finds this tick in TickDeltas and in the log.
    if (OnTickHook)
        OnTickHook(this, DeltaSeconds);
}

ULoggingComponent::ULoggingComponent()
{
    // InitializeComponent is called only on components that ask for it with this flag.
    bWantsInitializeComponent = true;
    PrimaryComponentTick.bCanEverTick = true;
}

void ULoggingComponent::InitializeComponent()
{
    UActorComponent::InitializeComponent();
    USceneTestLog::Write(this, NameOf(GetOwner()) + "." + NameOf(this) + ":Initialize");
}

void ULoggingComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    USceneTestLog::Write(this, NameOf(GetOwner()) + "." + NameOf(this) + ":BeginPlay");
}

void ULoggingComponent::EndPlay(EEndPlayReason::Type Reason)
{
    USceneTestLog::Write(this, NameOf(GetOwner()) + "." + NameOf(this) + ":EndPlay:" + ReasonName(Reason));
    UActorComponent::EndPlay(Reason);
}

void ULoggingComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                      FActorComponentTickFunction* ThisTick)
{
    UActorComponent::TickComponent(DeltaTime, TickType, ThisTick);
    USceneTestLog::Write(this, NameOf(GetOwner()) + "." + NameOf(this) + ":Tick");
    if (OnTickHook)
        OnTickHook(this, DeltaTime);
}

ABoxActor::ABoxActor()
{
    Box = CreateDefaultSubobject<UBoxComponent>(FName("Box"));
    SetRootComponent(Box);
}

void UEventRecorder::Watch(UPrimitiveComponent* Component)
{
    Component->OnComponentBeginOverlap.AddDynamic(this, &UEventRecorder::OnBegin);
    Component->OnComponentEndOverlap.AddDynamic(this, &UEventRecorder::OnEnd);
}

void UEventRecorder::WatchTransform(USceneComponent* Component)
{
    Component->TransformUpdated.AddUObject(this, &UEventRecorder::OnMoved);
}

void UEventRecorder::OnBegin(UPrimitiveComponent* Overlapped, AActor* OtherActor,
                             UPrimitiveComponent* OtherComp, int32, bool, const FHitResult&)
{
    // Reads as "Begin:A<B": a component of A reported that B began to overlap it. The line is
    // stored before the hook runs, so events caused by the hook follow it.
    Lines.push_back("Begin:" + NameOf(Overlapped->GetOwner()) + "<" + NameOf(OtherActor));
    if (OnBeginHook)
        OnBeginHook(Overlapped, OtherComp);
}

void UEventRecorder::OnEnd(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent*, int32)
{
    Lines.push_back("End:" + NameOf(Overlapped->GetOwner()) + "<" + NameOf(OtherActor));
}

void UEventRecorder::OnMoved(USceneComponent* Component, EUpdateTransformFlags Flags, ETeleportType)
{
    // The suffix separates a move passed down from a parent, "Moved:Box:FromParent", from a direct
    // one, "Moved:Box".
    Lines.push_back("Moved:" + NameOf(Component) +
                    (HasFlag(Flags, EUpdateTransformFlags::PropagateFromParent) ? ":FromParent" : ""));
}

FSceneTestWorld::FSceneTestWorld(bool bBeginPlay, EWorldType::Type Type)
{
    World = UWorld::CreateWorld(Type, FName("SceneTest"));
    World->GetOrAddSubsystem<USceneTestLog>();
    if (bBeginPlay)
        World->BeginPlay();
}

FSceneTestWorld::~FSceneTestWorld()
{
    if (World)
        World->DestroyWorld();
}

std::vector<std::string>& FSceneTestWorld::Log() const
{
    // The reference points into the world's subsystem, so it must not be used after the fixture is
    // gone.
    return World->GetOrAddSubsystem<USceneTestLog>()->Lines;
}

ABoxActor* FSceneTestWorld::SpawnBox(const char* Name, const FVector& Location, const FVector& Extent)
{
    FActorSpawnParameters Params;
    Params.Name = FName(Name);
    const FTransform Transform(Location);
    ABoxActor* Actor = World->SpawnActor<ABoxActor>(ABoxActor::StaticClass(), Transform, Params);
    // The extent is applied after spawning, so the box has its default size while SpawnActor runs.
    Actor->Box->SetBoxExtent(Extent);
    return Actor;
}
