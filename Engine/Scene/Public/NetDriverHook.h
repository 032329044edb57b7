#pragma once
// INetDriverHook: how actors and components reach their world's network layer without Scene knowing it.
//   World->NetDriver = &MyDriver;                    // the net layer installs one per networked world
//   Actor->CallFunctionByName<void(int32)>(...);     // ProcessEvent asks GetFunctionCallspace, then
//                                                    // CallRemoteFunction carries the Remote part
// A world without a driver (standalone, or a world the net layer does not run) runs every call locally.

#include "CoreTypes.h"

class AActor;
class UFunction;
class UObject;

class INetDriverHook
{
public:
    virtual ~INetDriverHook() = default;
    /** Where a call of the network function Function on Object (Actor itself, or a component of Actor)
     *  runs: FunctionCallspace bits; Absorbed when it may run nowhere from this machine. */
    virtual int32 GetFunctionCallspace(UObject* Object, AActor* Actor, UFunction* Function) = 0;
    /** Carries the call to the machines its kind names, Params copied by value; false when no machine
     *  could take it (no connection, or the actor does not replicate there). */
    virtual bool CallRemoteFunction(UObject* Object, AActor* Actor, UFunction* Function, void* Params) = 0;
};
