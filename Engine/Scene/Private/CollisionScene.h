#pragma once
// FCollisionScene: a world's broadphase over registered primitives' bounds, a uniform grid of cells.
//   Scene.Add(Component);  Scene.Update(Component);          // after a move or a size change
//   Scene.Query(Box, Candidates);                             // components whose bounds touch Box
// Moving one primitive looks at the cells it covers only, not at every primitive of the world.

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

class UPrimitiveComponent;

class FCollisionScene
{
public:
    /** Cell edge length in world units. */
    static constexpr double CellSize = 256.0;
    /** Bounds covering more cells than this go to a list that every query scans. */
    static constexpr int64 MaxCellsPerEntry = 512;

    void Add(UPrimitiveComponent* Component);
    /** Re-reads the component's bounds; cheap when its cells did not change. */
    void Update(UPrimitiveComponent* Component);
    void Remove(UPrimitiveComponent* Component);
    /** Appends the components whose bounds touch Box, each once, in no defined order. */
    void Query(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const;
    int32 Num() const { return NumLive; }
    void Clear();

    /** Components simulating a body, for the world's physics step. */
    TArray<FWeakObjectPtr> SimulatingBodies;

private:
    struct FCellRange
    {
        int32 MinX = 0, MinY = 0, MinZ = 0, MaxX = -1, MaxY = -1, MaxZ = -1;
        bool bLarge = false;
        friend bool operator==(const FCellRange& A, const FCellRange& B)
        {
            return A.MinX == B.MinX && A.MinY == B.MinY && A.MinZ == B.MinZ && A.MaxX == B.MaxX &&
                   A.MaxY == B.MaxY && A.MaxZ == B.MaxZ && A.bLarge == B.bLarge;
        }
    };
    struct FEntry
    {
        UPrimitiveComponent* Component = nullptr;
        FBox Box;
        FCellRange Cells;
        mutable uint32 QueryStamp = 0;
    };
    static FCellRange CellsOf(const FBox& Box);
    static int64 CellKey(int32 X, int32 Y, int32 Z);
    void Insert(int32 Index);
    void Erase(int32 Index);

    std::vector<FEntry> Entries;
    std::vector<int32> FreeEntries;
    std::unordered_map<int64, std::vector<int32>> Cells;
    std::vector<int32> Large;
    mutable uint32 QueryCounter = 0;
    int32 NumLive = 0;
};
