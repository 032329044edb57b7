#pragma once
// FDelegateHandle: names one binding of a delegate so that it can be removed later.
//   FDelegateHandle Handle = OnMoved.AddLambda([](float) {});
//   OnMoved.Remove(Handle); Handle.Reset();       // a reset handle is invalid and removes nothing
// Ids are unique for the life of the process, so a handle never removes another binding.

#include "CoreTypes.h"

class FDelegateHandle
{
public:
    enum EGenerateNewHandleType
    {
        GenerateNewHandle
    };

    /** An invalid handle: it names no binding. */
    FDelegateHandle() = default;
    /** A handle with an id never handed out before in this process. */
    explicit FDelegateHandle(EGenerateNewHandleType) : Id(GenerateNewId()) {}

    bool IsValid() const { return Id != 0; }
    /** Makes the handle invalid; the binding it named stays bound. */
    void Reset() { Id = 0; }

    friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.Id == B.Id; }
    friend bool operator!=(const FDelegateHandle& A, const FDelegateHandle& B) { return A.Id != B.Id; }

private:
    static uint64 GenerateNewId();

    uint64 Id = 0; // 0 is invalid; otherwise unique in the process
};
