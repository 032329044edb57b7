#pragma once
// Tick functions: what a world's tick step runs, in an order where prerequisites tick first.
//   PrimaryActorTick.bCanEverTick = true;                        // in the actor's constructor
//   Camera->AddTickPrerequisiteActor(PlayerController);          // the controller ticks first
//   SetActorTickInterval(0.5f);                                  // then at most every half second
// Pitfall: a prerequisite cycle does not hang the frame; the world breaks it at the function registered
// first and logs it once, so fix the cycle rather than rely on the order you get.

#include "EngineTypes.h"
#include "UObject/WeakObjectPtr.h"

class UWorld;
class AActor;
class UActorComponent;
struct FTickFunction;

/** A prerequisite: another object's tick function, guarded by a weak pointer to that object. */
struct FTickPrerequisite
{
    FWeakObjectPtr PrerequisiteObject;
    FTickFunction* PrerequisiteTickFunction = nullptr;

    /** The prerequisite's tick function while its object lives; null once it is gone. */
    FTickFunction* Get() const { return PrerequisiteObject.IsValid() ? PrerequisiteTickFunction : nullptr; }
    friend bool operator==(const FTickPrerequisite& A, const FTickPrerequisite& B)
    {
        return A.PrerequisiteObject == B.PrerequisiteObject &&
               A.PrerequisiteTickFunction == B.PrerequisiteTickFunction;
    }
};

struct FTickFunction
{
    /** Whether this function may ever be registered; set in constructors. */
    bool bCanEverTick = false;
    /** The enabled state at registration unless SetTickFunctionEnable was called before it. */
    bool bStartWithTickEnabled = true;
    bool bTickEvenWhenPaused = false;
    /** Seconds between runs; 0 or less runs every frame. */
    float TickInterval = 0.0f;

    FTickFunction() = default;
    FTickFunction(const FTickFunction&) = delete;
    FTickFunction& operator=(const FTickFunction&) = delete;
    virtual ~FTickFunction();

    /** Adds this function to World's tick step; does nothing when it cannot ever tick or is registered. */
    void RegisterTickFunction(UWorld* World);
    /** Removes it from its world's tick step; does nothing when unregistered. Safe inside a tick. */
    void UnRegisterTickFunction();
    bool IsTickFunctionRegistered() const { return RegisteredWorld != nullptr; }

    /** Enables or disables at any time, even inside another tick; before registration it records the
     *  state registration will use. */
    void SetTickFunctionEnable(bool bInEnabled);
    /** The current state; before registration, the state registration will use. */
    bool IsTickFunctionEnabled() const;

    /** Makes Target's function tick before this one; a duplicate is ignored. */
    void AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);
    /** Drops that prerequisite; does nothing when it is not one. */
    void RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);
    const TArray<FTickPrerequisite>& GetPrerequisites() const { return Prerequisites; }

    /** Runs the function's work; DeltaTime is the time since it last ran (summed over skipped frames). */
    virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;
    /** The object whose life guards this function (its actor or component). */
    virtual UObject* GetTickOwner() const = 0;

private:
    friend class FTickTaskManager;
    TArray<FTickPrerequisite> Prerequisites;
    UWorld* RegisteredWorld = nullptr;
    int8 EnabledState = -1;        // -1 never set, 0 disabled, 1 enabled
    int64 RegistrationSerial = 0;  // the world's order of registration; smaller ticks first among equals
    float AccumulatedDelta = 0.0f; // time since it last ran, while enabled
    bool bHasRun = false;          // false after registration or enabling: the next frame runs it
    int32 SortMark = 0;            // scratch for the order build
};

/** The tick of an actor: runs AActor::TickActor. */
struct FActorTickFunction : public FTickFunction
{
    AActor* Target = nullptr;
    void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
    UObject* GetTickOwner() const override;
};

/** The tick of a component: runs UActorComponent::TickComponent. */
struct FActorComponentTickFunction : public FTickFunction
{
    UActorComponent* Target = nullptr;
    void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
    UObject* GetTickOwner() const override;
};
