#pragma once
// FTickTaskManager: a world's registered tick functions and the order they run in.
//   Function.RegisterTickFunction(World);     // joins at the end of the registration order
//   Manager.RunTick(DeltaSeconds);            // prerequisites first, registration order otherwise
// The order is rebuilt only after a registration, unregistration or prerequisite change.

#include "TickFunction.h"

#include <vector>

class FTickTaskManager
{
public:
    void Add(FTickFunction& Function);
    void Remove(FTickFunction& Function);
    /** Any prerequisite of a registered function changed. */
    void MarkOrderDirty() { bOrderDirty = true; }
    /** Runs every enabled function whose interval elapsed, in order. Functions registered during the run
     *  wait for the next frame; functions unregistered or disabled during it are skipped. */
    void RunTick(float DeltaSeconds);
    /** Forgets every function (world teardown). */
    void Clear();

    int32 NumRegistered() const { return int32(Registered.size()); }
    /** How often the order was rebuilt (tests and benchmarks check that steady frames do not). */
    int32 NumOrderBuilds() const { return OrderBuilds; }
    /** Prerequisite edges dropped to break cycles in the last build. */
    int32 NumCycleBreaks() const { return CycleBreaks; }
    /** The current run order (rebuilt first when needed). */
    const std::vector<FTickFunction*>& GetOrder();

private:
    struct FEntry
    {
        FTickFunction* Function;
        FCheckedWeakObjectPtr Owner; // guards the function's memory
    };
    void RebuildOrder();
    void Visit(FTickFunction* Function, std::vector<FTickFunction*>& Out);

    std::vector<FTickFunction*> Registered; // in registration order (serials ascending)
    std::vector<FEntry> Order;
    std::vector<FTickFunction*> OrderView;
    int64 NextSerial = 1;
    bool bOrderDirty = false;
    bool bRunning = false;
    int32 OrderBuilds = 0;
    int32 CycleBreaks = 0;
    int32 VisitEpoch = 0;
};
