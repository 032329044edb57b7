// The traveller: tracking a portal from entrance to leave, lighting channels, the twin, and the
// crossing itself (the side switch through the pair).
#include "QM_PortalActorComponent.h"

#include "Components/PrimitiveComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/Character.h"
#include "Level.h"
#include "QM_Names.h"
#include "QM_PortalActor.h"
#include "QM_PortalMath.h"
#include "QM_PortalNetPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

IMPLEMENT_DYNAMIC_DELEGATE(FQM_ActivePortalCallBack, "/Script/Quillmere")
IMPLEMENT_DYNAMIC_DELEGATE(FQM_PostTeleportCallBack, "/Script/Quillmere")
IMPLEMENT_DYNAMIC_DELEGATE(FQM_PreTeleportCallBack, "/Script/Quillmere")

IMPLEMENT_CLASS(
    UQM_PortalActorComponent, "/Script/Quillmere",
    [](FClassBuilder& B)
    {
        // Setting marks what a designer may choose before play, the twin and its class. Visible
        // marks state the component keeps for itself, which Blueprints may read but not write.
        const EPropertyFlags Setting = CPF_EditAnywhere_BlueprintReadWrite;
        const EPropertyFlags Visible = CPF_VisibleAnywhere_BlueprintReadOnly;
        B.Property("PortalTwin", &UQM_PortalActorComponent::PortalTwin, Setting)
            .Property("PortalTwinClassType", &UQM_PortalActorComponent::PortalTwinClassType, Setting)
            .Property("OnPreTelelportCallBack", &UQM_PortalActorComponent::OnPreTelelportCallBack,
                      CPF_BlueprintAssignable)
            .Property("OnPostTelelportCallBack", &UQM_PortalActorComponent::OnPostTelelportCallBack,
                      CPF_BlueprintAssignable)
            .Property("OnActivePortalCallBack", &UQM_PortalActorComponent::OnActivePortalCallBack,
                      CPF_BlueprintAssignable)
            .Property("OwnerActor", &UQM_PortalActorComponent::OwnerActor, Visible)
            .Property("TrackedPortal", &UQM_PortalActorComponent::TrackedPortal, Visible)
            .Property("AtTargetPortal", &UQM_PortalActorComponent::AtTargetPortal, Visible)
            .Property("TransformComponent", &UQM_PortalActorComponent::TransformComponent, Visible)
            .Property("PortalTwinCreated", &UQM_PortalActorComponent::PortalTwinCreated, Visible)
            .Event<void()>("CreatePortalTwin", FUNC_Public)
            .Event<void()>("PreTeleportCallBack", FUNC_Public)
            .Event<void()>("PostTeleportCallBack", FUNC_Public)
            .Event<void(bool, FVector, FRotator)>("ActivePortalCallBack", FUNC_Public,
                                                  {"GoToTargetPortal", "NewLocation", "NewRotation"})
            .Event<void(FVector)>("UpdateVelocityCallBack", FUNC_Public, {"NewVelocity"})
            .Function("SpawnInPersistentLevel", &UQM_PortalActorComponent::SpawnInPersistentLevel,
                      FUNC_Public | FUNC_Final | FUNC_BlueprintCallable, {"ActorClass"})
            .Function("TransformVelocity", &UQM_PortalActorComponent::TransformVelocity,
                      FUNC_Public | FUNC_Final | FUNC_BlueprintCallable | FUNC_BlueprintPure,
                      {"IsAtTargetPortal", "InVelocity"});
    })

namespace
{
void SetChannels(UPrimitiveComponent* Primitive, const FLightingChannels& Flags)
{
    Primitive->SetLightingChannels(Flags.bChannel0, Flags.bChannel1, Flags.bChannel2);
}

// Distance computed in double precision, then taken to single precision, as the portal limits are.
float SingleDistance(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector::Dist(A, B));
}
} // namespace

UQM_PortalActorComponent::UQM_PortalActorComponent()
{
    // The tick function must be allowed here for SetComponentTickEnabled to have an effect later.
    // BeginPlay switches it off, EnterPortal switches it on for a tracked portal and FinishLeave
    // switches it off again.
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(false);
    // Used by BeginPlay when no PortalTwin has been set. A static mesh twin is not a skeletal
    // mesh, so code that casts the twin to one gets null with this default.
    PortalTwinClassType = UStaticMeshComponent::StaticClass();
}

// --- Blueprint events -----------------------------------------------------------------------------

void UQM_PortalActorComponent::CreatePortalTwin()
{
    // This and the four wrappers below hold no behaviour of their own. Each hands its arguments to
    // a function looked up by name on this object, so the template signature has to agree with the
    // one registered for that event above.
    CallFunctionByName<void()>(this, QM::Names::CreatePortalTwin);
}
void UQM_PortalActorComponent::PreTeleportCallBack()
{
    CallFunctionByName<void()>(this, QM::Names::PreTeleportCallBack);
}
void UQM_PortalActorComponent::PostTeleportCallBack()
{
    CallFunctionByName<void()>(this, QM::Names::PostTeleportCallBack);
}
void UQM_PortalActorComponent::ActivePortalCallBack(bool GoToTargetPortal, FVector NewLocation,
                                                    FRotator NewRotation)
{
    CallFunctionByName<void(bool, FVector, FRotator)>(this, QM::Names::ActivePortalCallBack, GoToTargetPortal,
                                                      NewLocation, NewRotation);
}
void UQM_PortalActorComponent::UpdateVelocityCallBack(FVector NewVelocity)
{
    CallFunctionByName<void(FVector)>(this, QM::Names::UpdateVelocityCallBack, NewVelocity);
}

// --- Life cycle ------------------------------------------------------------------------------------

void UQM_PortalActorComponent::BeginPlay()
{
    Super::BeginPlay();
    const UWorld* World = GetWorld();
    if (!World || !World->IsGameWorld())
        return;
    // An untracked traveller costs no tick, because entering is driven by calls to EnterPortal and
    // not by polling.
    SetComponentTickEnabled(false);

    AActor* Owner = GetOwner();
    OwnerActor = Owner;
    if (!Owner)
        return;

    FVector Origin, Extent;
    Owner->GetActorBounds(true, Origin, Extent, false);
    // Measured once, from colliding components, as a world-space offset. With the actor at (0, 0,
    // 100) and its bounds centred at (0, 0, 190) the offset is (0, 0, 90). UpdatePortalTraversal
    // adds it to the actor location without turning it, so a later change of shape or pose is not
    // reflected.
    BoundsCentreOffset = Origin - Owner->GetActorLocation();
    PortalHub = TSoftObjectPtr<AQM_PortalHub>(AQM_PortalHub::GetPortalHub(this));

    // A component chosen beforehand is kept. The search runs before the twin is added below, since
    // the twin is a primitive of the same owner and could otherwise be picked as the traveller's
    // own body.
    if (!TransformComponent)
        TransformComponent = Owner->FindComponentByClass<UPrimitiveComponent>();
    if (!PortalTwin)
        PortalTwin = Cast<UPrimitiveComponent>(
            Owner->AddComponentByClass(PortalTwinClassType.Get(), false, FTransform::Identity, false));
    if (PortalTwin)
    {
        // The twin is only a picture of the traveller on the other side. With collision it could
        // block things there or produce overlaps of its own.
        PortalTwin->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        HideTwin();
        if (!PortalTwin->ComponentTags.Contains(QM::Names::PortalTwinTag))
            PortalTwin->ComponentTags.Add(QM::Names::PortalTwinTag);
    }
    if (TransformComponent && PortalTwin)
    {
        // The ignore is set in both directions, for moves of the twin against the owner and for
        // moves of the traveller's body against the twin, as the two can stand close together at a
        // portal.
        PortalTwin->IgnoreActorWhenMoving(OwnerActor, true);
        TransformComponent->IgnoreComponentWhenMoving(PortalTwin, true);
    }
}

void UQM_PortalActorComponent::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // The binding sits on another component's delegate, which can go on firing after this
    // component has left play, so it is removed before the base class finishes.
    if (TransformUpdatedHandle.IsValid())
    {
        if (TransformComponent)
            TransformComponent->TransformUpdated.Remove(TransformUpdatedHandle);
        TransformUpdatedHandle.Reset();
    }
    Super::EndPlay(EndPlayReason);
}

void UQM_PortalActorComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                             FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const AQM_PortalActor* Tracked = TrackedPortal.Get();
    const UWorld* World = GetWorld();
    // While bTeleporting is set the traveller is halfway through a side switch, and its location
    // and overlaps do not yet describe a settled state that the leave test could judge.
    if (bTeleporting || !OwnerActor || !World || !World->IsGameWorld())
        return;
    if (!Tracked || !Tracked->TargetPortal.Get())
    {
        // The pair came apart while tracked (one of its portals left play). The leave test cannot run
        // without the pair, and the enter refuses while a portal is tracked, so release the traveller
        // once it is clear of every portal: otherwise it could never use a portal again.
        if (!TrackedPortal.IsNull())
            ReleaseFromBrokenPair();
        return;
    }
    CheckLeavePortal();
}

// Calls FinishLeave directly, because EnterPortal(false) returns early when the tracked portal no
// longer resolves. The tick repeats this until the overlap ends, so a traveller still standing in
// a portal stays tracked for the time being.
void UQM_PortalActorComponent::ReleaseFromBrokenPair()
{
    if (!IsOverlappingPortal())
        FinishLeave();
}

// The second argument passes the change on to components attached below the twin, so attached
// parts disappear with it.
void UQM_PortalActorComponent::HideTwin()
{
    if (PortalTwin)
        PortalTwin->SetVisibility(false, true);
}

// --- Tracking -------------------------------------------------------------------------------------

void UQM_PortalActorComponent::EnterPortal(bool bEnter, AQM_PortalActor* InPortal)
{
    if (bEnter)
    {
        // IsNull asks whether a portal is recorded, not whether it still resolves. A recorded
        // portal that has left play therefore still blocks a new entry until FinishLeave clears
        // it.
        if (!TrackedPortal.IsNull() || !InPortal)
            return;
        // The order matters: IsOverlappingPortal refills OverlappingPortals, and Contains then
        // reads that fresh list. Touching some other portal is not enough to enter this one.
        if (!IsOverlappingPortal() || !OverlappingPortals.Contains(InPortal))
            return;
        // The creation event runs once per component, at the first accepted entry. The twin is
        // hidden again afterwards because the event may have added or shown parts; UpdateTwin
        // reveals it when the traveller is in range.
        if (!PortalTwinCreated)
        {
            CreatePortalTwin();
            HideTwin();
            PortalTwinCreated = true;
        }
        TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(InPortal);
        AtTargetPortal = false;
        // An older binding is dropped first, otherwise one move would call OnTravellerMoved twice.
        if (TransformUpdatedHandle.IsValid())
        {
            if (TransformComponent)
                TransformComponent->TransformUpdated.Remove(TransformUpdatedHandle);
            TransformUpdatedHandle.Reset();
        }
        if (TransformComponent)
            TransformUpdatedHandle = TransformComponent->TransformUpdated.AddUObject(
                this, &UQM_PortalActorComponent::OnTravellerMoved);
        // Moves drive the crossing, but the leave test runs from the tick, so a tracked traveller
        // needs both. The callbacks follow once the tracking state is complete, and handlers can
        // read TrackedPortal.
        SetComponentTickEnabled(true);
        OnPreTelelportCallBack.Broadcast();
        PreTeleportCallBack();
        return;
    }

    // Leaving is refused while a portal is still touched, whichever caller asks. The fresh overlap
    // test here is what decides, not the reason for which CheckLeavePortal called.
    if (!TrackedPortal.Get())
        return;
    if (IsOverlappingPortal())
        return;
    FinishLeave();
}

// Returns the component to its untracked state, for a normal leave and for a broken pair alike. It
// makes no checks of its own, so callers must first establish that the traveller is clear of
// portals.
void UQM_PortalActorComponent::FinishLeave()
{
    if (TransformUpdatedHandle.IsValid())
    {
        if (TransformComponent)
            TransformComponent->TransformUpdated.Remove(TransformUpdatedHandle);
        TransformUpdatedHandle.Reset();
    }
    TrackedPortal.Reset();
    HideTwin();
    // The hidden twin is parked on the traveller, so it does not stay behind at the far portal.
    if (PortalTwin && TransformComponent)
        PortalTwin->SetWorldLocationAndRotation(TransformComponent->GetComponentLocation(),
                                                TransformComponent->GetComponentRotation(), false, nullptr,
                                                ETeleportType::None);
    AtTargetPortal = false;
    SetComponentTickEnabled(false);
    // The callbacks come last on purpose. A handler may enter a portal again at once, and had the
    // resets followed, they would wipe that new tracking and switch its tick off.
    OnPostTelelportCallBack.Broadcast();
    PostTeleportCallBack();
}

// Being out of range of both portals, or touching none, leads to the same request. EnterPortal
// tests the overlap once more, so a traveller that is out of range but still overlapping remains
// tracked.
void UQM_PortalActorComponent::CheckLeavePortal()
{
    if (!IsNearTrackedPortal())
        EnterPortal(false, nullptr);
    else if (!IsOverlappingPortal())
        EnterPortal(false, nullptr);
}

// Besides answering, this replaces the contents of OverlappingPortals, which EnterPortal relies
// on. Without an owner the list is left empty and the answer is false.
bool UQM_PortalActorComponent::IsOverlappingPortal()
{
    OverlappingPortals.Reset();
    if (OwnerActor)
        OwnerActor->GetOverlappingActors(OverlappingPortals, AQM_PortalActor::StaticClass());
    return !OverlappingPortals.IsEmpty();
}

// Near means within the capture distance of either portal of the pair. With both limits at 1000, a
// traveller 1200 from the entrance and 300 from the target is near; at exactly 1000 from one and
// farther from the other it is not. A pair that does not resolve counts as not near.
bool UQM_PortalActorComponent::IsNearTrackedPortal()
{
    const AQM_PortalActor* Tracked = TrackedPortal.Get();
    const AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    if (!OwnerActor || !Tracked || !Target)
        return false;
    const FVector Location = OwnerActor->GetActorLocation();
    if (FVector::Dist(Tracked->GetActorLocation(), Location) < double(Tracked->MaxCaptureUpdateDistance))
        return true;
    return double(Target->MaxCaptureUpdateDistance) > FVector::Dist(Target->GetActorLocation(), Location);
}

void UQM_PortalActorComponent::ApplyLightingChannels(EQM_LightChannels OwnerChannel,
                                                     EQM_LightChannels TwinChannel)
{
    if (!OwnerActor)
        return;
    const FLightingChannels OwnerFlags = GetLightingChannelFlags(OwnerChannel);
    TArray<UPrimitiveComponent*> Primitives;
    // This pass includes child actors and can also reach the twin, which is a component of the
    // same owner when BeginPlay made it. The twin's own channels must therefore be written
    // afterwards, or they would be overwritten.
    OwnerActor->GetComponents(Primitives, true);
    for (UPrimitiveComponent* Primitive : Primitives)
        SetChannels(Primitive, OwnerFlags);

    if (!PortalTwin)
        return;
    const FLightingChannels TwinFlags = GetLightingChannelFlags(TwinChannel);
    SetChannels(PortalTwin, TwinFlags);
    TArray<USceneComponent*> Below;
    PortalTwin->GetChildrenComponents(true, Below);
    for (USceneComponent* Child : Below)
    {
        if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Child))
            SetChannels(Primitive, TwinFlags);
    }
}

AActor* UQM_PortalActorComponent::SpawnInPersistentLevel(TSubclassOf<AActor> ActorClass)
{
    UClass* Class = ActorClass.Get();
    const UWorld* World = GetWorld();
    // Null is returned for a missing class, a class that is not an actor, or a world without a
    // persistent level, so callers have to test the result.
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || !World || !World->PersistentLevel)
        return nullptr;
    UWorld* Owning = World->PersistentLevel->OwningWorld;
    // The cast picks the SpawnActor overload that takes a transform; a bare null pointer would not
    // say which one is meant.
    return Owning ? Owning->SpawnActor(Class, static_cast<const FTransform*>(nullptr)) : nullptr;
}

// --- Carrying values through the pair ---------------------------------------------------------------

FVector UQM_PortalActorComponent::TransformLocationThroughPortal(AQM_PortalActor* Portal,
                                                                 const FVector& Location)
{
    // The carry goes from Portal to its own TargetPortal, so the caller selects the direction by
    // the portal it passes. Without a target the result is the zero vector, which looks like a
    // real location at the world origin; callers should check the pair first.
    const AQM_PortalActor* Target = Portal ? Portal->TargetPortal.Get() : nullptr;
    if (!Target)
        return FVector::ZeroVector;
    return QM::PortalMath::CarryLocation(QM::PortalMath::PairCarry(*Portal, *Target), Location);
}

FRotator UQM_PortalActorComponent::TransformRotationThroughPortal(AQM_PortalActor* Portal,
                                                                  const FRotator& Rotation)
{
    // Follows the same direction rule as the location. The zero rotator returned without a target
    // is also a valid rotation and does not signal failure by itself.
    const AQM_PortalActor* Target = Portal ? Portal->TargetPortal.Get() : nullptr;
    if (!Target)
        return FRotator::ZeroRotator;
    return QM::PortalMath::CarryRotation(QM::PortalMath::PairCarry(*Portal, *Target), Rotation);
}

FVector UQM_PortalActorComponent::TransformVectorThroughPortal(AQM_PortalActor* Portal, const FVector& Vector)
{
    // For directions and velocities, where the portals' positions must not be added. Without a
    // target a velocity comes back as zero, which would stop whatever it is applied to.
    const AQM_PortalActor* Target = Portal ? Portal->TargetPortal.Get() : nullptr;
    if (!Target)
        return FVector::ZeroVector;
    return QM::PortalMath::CarryVector(QM::PortalMath::PairCarry(*Portal, *Target), Vector);
}

FVector UQM_PortalActorComponent::TransformVelocity(bool IsAtTargetPortal, const FVector& InVelocity)
{
    AQM_PortalActor* Tracked = TrackedPortal.Get();
    AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    if (!Target)
        return FVector::ZeroVector;
    // From the target side the carry runs backwards, with Target as the portal being entered. This
    // depends on Target having a resolving TargetPortal of its own; if it has none, the result is
    // zero.
    if (IsAtTargetPortal)
        return TransformVectorThroughPortal(Target, InVelocity);
    return QM::PortalMath::CarryVector(QM::PortalMath::PairCarry(*Tracked, *Target), InVelocity);
}

// --- Crossing -------------------------------------------------------------------------------------

void UQM_PortalActorComponent::OnTravellerMoved(USceneComponent* /*UpdatedComponent*/,
                                                EUpdateTransformFlags /*UpdateTransformFlags*/,
                                                ETeleportType /*Teleport*/)
{
    // Bound to the body's TransformUpdated while a portal is tracked, so the crossing is tested on
    // the move itself and does not wait for the next tick.
    const AQM_PortalActor* Tracked = TrackedPortal.Get();
    if (Tracked && OwnerActor && Tracked->TargetPortal.Get() && PortalTwin)
        UpdatePortalTraversal();
}

void UQM_PortalActorComponent::UpdatePortalTraversal()
{
    AQM_PortalActor* Tracked = TrackedPortal.Get();
    // SwitchSide moves the owner, which fires TransformUpdated and lands here again. The
    // bTeleporting test ends that nested call, which would otherwise start a second crossing
    // inside the first.
    if (bTeleporting || !OwnerActor || !Tracked || !PortalTwin || !PortalTwinCreated)
        return;
    // The plane to test is that of the portal on the traveller's present side, which is the
    // target's once it has crossed.
    AQM_PortalActor* Current = AtTargetPortal ? Tracked->TargetPortal.Get() : Tracked;
    if (!Current)
        return;
    const FVector OwnerLocation = OwnerActor->GetActorLocation();
    if (!(SingleDistance(Current->GetActorLocation(), OwnerLocation) < Current->MaxCaptureUpdateDistance))
        return;

    // The twin follows on each move in range, crossing or not, so it already stands at the other
    // portal before the traveller goes through.
    UpdateTwin(Current);

    const FVector TestPoint = OwnerLocation + BoundsCentreOffset;
    const FVector Direction = (TestPoint - Current->GetActorLocation()).GetSafeNormal(UE_SMALL_NUMBER);
    // The sign tells the side of the portal plane. For a portal at the origin facing (1, 0, 0), a
    // test point at (-3, 0, 4) has direction (-0.6, 0, 0.8) and Facing -0.6, so it crosses; at (3,
    // 0, 4) Facing is 0.6 and nothing happens. A point on the plane, or on the portal's location,
    // gives 0 and stays.
    const float Facing = static_cast<float>(Current->GetActorForwardVector() | Direction);
    if (Facing >= 0.0f)
        return;

    SwitchSide(!AtTargetPortal, Current);
    // SwitchSide returns nothing, so the flag is its answer: it is still false when the switch was
    // refused, for instance because no portal was overlapped.
    if (!bTeleporting)
        return;

    // Current is still the portal that was left, so its target is the one the traveller now stands
    // at.
    UpdateTwin(Current->TargetPortal.Get());
    const FVector NewLocation = OwnerActor ? OwnerActor->GetActorLocation() : FVector::ZeroVector;
    const FRotator NewRotation = OwnerActor ? OwnerActor->GetActorRotation() : FRotator::ZeroRotator;
    if (OnActivePortalCallBack.IsBound())
        OnActivePortalCallBack.Broadcast(AtTargetPortal, NewLocation, NewRotation);
    ActivePortalCallBack(AtTargetPortal, NewLocation, NewRotation);
    // Cleared only after the callbacks, so a handler that moves the owner cannot set off another
    // crossing from within this one.
    bTeleporting = false;
}

void UQM_PortalActorComponent::SwitchSide(bool bToTargetSide, AQM_PortalActor* InPortal)
{
    AQM_PortalActor* Target = InPortal ? InPortal->TargetPortal.Get() : nullptr;
    // Asking for the side the traveller is already on does nothing, and leaves bTeleporting unset.
    if (!Target || bToTargetSide == AtTargetPortal || !OwnerActor || !PortalTwin)
        return;

    // The overlap lists may lag behind the move that led here, so they are brought up to date
    // before being read. That can run overlap handlers, which is why OwnerActor is tested again
    // afterwards.
    OwnerActor->UpdateOverlaps(true);
    OverlappingPortals.Reset();
    if (OwnerActor)
        OwnerActor->GetOverlappingActors(OverlappingPortals, AQM_PortalActor::StaticClass());
    if (OverlappingPortals.IsEmpty() || !OwnerActor)
        return;

    // Must be set before the first move below, because that move calls back into
    // UpdatePortalTraversal.
    bTeleporting = true;
    FVector Arrival;
    if (AActor* Parent = OwnerActor->GetAttachParentActor())
    {
        // A rider moves with what carries it: the platform is taken through the pair.
        const FVector NewLocation = TransformLocationThroughPortal(InPortal, Parent->GetActorLocation());
        const FRotator NewRotation = TransformRotationThroughPortal(InPortal, Parent->GetActorRotation());
        if (USceneComponent* ParentRoot = Parent->GetRootComponent())
            ParentRoot->SetWorldLocationAndRotation(NewLocation, NewRotation, false, nullptr,
                                                    ETeleportType::None);
        if (UPrimitiveComponent* ParentBody =
                Cast<UPrimitiveComponent>(Parent->GetComponentByClass(UPrimitiveComponent::StaticClass())))
        {
            // Both turned velocities are taken before either is written, so the event gets the
            // platform's velocity turned once even when its body is what GetVelocity reads.
            const FVector TurnedBody =
                TransformVectorThroughPortal(InPortal, ParentBody->GetPhysicsLinearVelocity());
            const FVector TurnedActor = TransformVectorThroughPortal(InPortal, Parent->GetVelocity());
            ParentBody->SetPhysicsLinearVelocity(TurnedBody);
            UpdateVelocityCallBack(TurnedActor);
        }
        // For a rider, the platform's new location stands in for the traveller's when the side is
        // chosen below.
        Arrival = NewLocation;
    }
    else
    {
        FVector NewLocation = TransformLocationThroughPortal(InPortal, OwnerActor->GetActorLocation());
        const FRotator NewRotation = TransformRotationThroughPortal(InPortal, OwnerActor->GetActorRotation());
        // Actors that are not characters are moved directly. A character is moved here only where
        // it is locally driven; elsewhere this branch leaves its location alone, while velocity,
        // lighting and side are still updated.
        if (!Cast<ACharacter>(OwnerActor))
        {
            OwnerActor->SetActorLocationAndRotation(NewLocation, NewRotation, false, nullptr,
                                                    ETeleportType::ResetPhysics);
        }
        else
        {
            const bool bLocallyDriven = IsLocallyDriven(OwnerActor);
            UQM_PortalNetPlayerComponent* Net = bLocallyDriven ? GetLocalNetPlayerComponent(this) : nullptr;
            if (Net)
            {
                // The client steps 2 units along its turned velocity so that the server, which moves
                // the character to the same place, finds it clear of the portal plane.
                const FVector Velocity = TransformComponent
                                             ? TransformVectorThroughPortal(
                                                   InPortal, TransformComponent->GetPhysicsLinearVelocity())
                                             : FVector::ZeroVector;
                // A velocity of (300, 0, 400) has length 500 and gives a step of (1.2, 0, 1.6),
                // which is 2 units long. Near zero speed the division is avoided and the step is
                // practically nothing.
                NewLocation += Velocity.SizeSquared() > UE_SMALL_NUMBER ? 2.0 * Velocity / Velocity.Size()
                                                                        : 2.0 * Velocity;
                const AQM_PortalActor* Tracked = TrackedPortal.Get();
                const AQM_PortalActor* TrackedTarget = Tracked ? Tracked->TargetPortal.Get() : nullptr;
                // Uses the same nearest-portal rule as the local side choice further down, with
                // the same stepped location, so the side sent along agrees with the one kept here.
                const bool bAtTarget = Tracked && TrackedTarget &&
                                       FVector::Dist(TrackedTarget->GetActorLocation(), NewLocation) <=
                                           FVector::Dist(Tracked->GetActorLocation(), NewLocation);
                // Sent before the local move, with the final location including the step. The
                // channels go in the same order as in ApplyLightingChannels below, arrival portal
                // first.
                Net->ActivatePortal(NewLocation, NewRotation, bAtTarget, Target->PortalChannel,
                                    InPortal->PortalChannel);
            }
            if (bLocallyDriven && OwnerActor)
                OwnerActor->SetActorLocationAndRotation(NewLocation, NewRotation, false, nullptr,
                                                        ETeleportType::ResetPhysics);
        }
        if (TransformComponent)
            TransformComponent->SetPhysicsLinearVelocity(
                TransformVectorThroughPortal(InPortal, TransformComponent->GetPhysicsLinearVelocity()));
        Arrival = NewLocation;
    }

    // The traveller takes the channels of the portal it arrives at, and the twin those of the
    // portal it left, so each is lit like its surroundings.
    ApplyLightingChannels(Target->PortalChannel, InPortal->PortalChannel);
    const AQM_PortalActor* Tracked = TrackedPortal.Get();
    const AQM_PortalActor* TrackedTarget = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    // The side is derived from where the traveller ended up, not copied from bToTargetSide. At 50
    // from the target and 900 from the tracked portal it is the target side; equal distances also
    // count as the target side. If the pair no longer resolves, the old side stands.
    if (Tracked && TrackedTarget)
        AtTargetPortal = FVector::Dist(TrackedTarget->GetActorLocation(), Arrival) <=
                         FVector::Dist(Tracked->GetActorLocation(), Arrival);
    UpdateTwin(Target);
}

// InPortal has to be the portal on the traveller's side, since the twin is placed where that
// portal leads. Passing the other one would put the twin in the wrong place.
void UQM_PortalActorComponent::UpdateTwin(AQM_PortalActor* InPortal)
{
    if (!PortalTwin || !InPortal || !TransformComponent)
        return;
    PortalTwin->SetWorldLocationAndRotation(
        TransformLocationThroughPortal(InPortal, TransformComponent->GetComponentLocation()),
        TransformRotationThroughPortal(InPortal, TransformComponent->GetComponentRotation()), false, nullptr,
        ETeleportType::None);
    if (!PortalTwin->IsVisible())
        PortalTwin->SetVisibility(true, true);
    // A simulated proxy, another player's character as seen on this machine, shows its twin only
    // while it touches a portal. The test comes after the twin is shown, so it has the last word.
    if (OwnerActor && OwnerActor->GetLocalRole() == ROLE_SimulatedProxy && !IsOverlappingPortal() &&
        PortalTwin->IsVisible())
        PortalTwin->SetVisibility(false, true);
}
