#pragma once
// FCollisionScene: a world's broadphase over registered primitives' bounds, a uniform grid of cells.
//   Scene.Add(Component);  Scene.Update(Component);          // after a move or a size change
//   Scene.Query(Box, Candidates);                             // components whose bounds touch Box
//   Scene.QueryPlanes(Frustum.Planes, Candidates);            // bounds not wholly outside any plane
//   Scene.UpdateVisibility(Component);                        // after a visible or hidden-in-game change
// Moving one primitive looks at the cells it covers only, not at every primitive of the world. For
// views, which reach to the horizon, entries are also kept in coarse blocks (by the centre of their
// bounds) with a box around each block's members, and the blocks in regions of RegionBlocks^3 blocks
// with a box around theirs, so that a view skips the regions and blocks it cannot see and tests a
// block or a member only against the planes its region or block straddles. Each block keeps its members'
// bounds beside them, so that a view reads one compact record per member, not the component.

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
    /** Edge length of the blocks that views test before their members. */
    static constexpr double BlockSize = 2048.0;
    /** Blocks along each edge of a region. */
    static constexpr int32 RegionBlocks = 4;

    void Add(UPrimitiveComponent* Component);
    /** Re-reads the component's bounds; cheap when its cells did not change. */
    void Update(UPrimitiveComponent* Component);
    void Remove(UPrimitiveComponent* Component);
    /** Re-reads the component's visible and hidden-in-game flags, which plane queries can skip by. */
    void UpdateVisibility(UPrimitiveComponent* Component);
    /** Appends the components whose bounds touch Box, each once, in no defined order. */
    void Query(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const;
    /** What a plane query may leave out without looking at the component: those whose visible flag is
     *  off, and those hidden in game. */
    enum EHiddenFlags : uint8
    {
        HiddenNone = 0,
        HiddenNotVisible = 1,
        HiddenInGame = 2,
    };
    /** Appends, each once and in no defined order, exactly the components whose bounds box (origin and
     *  extent as the component holds them) lies wholly on the outer side of none of Planes: for each
     *  plane, PlaneDot(Origin) <= |X * Extent.X| + |Y * Extent.Y| + |Z * Extent.Z|, the box test of a
     *  convex volume; but none with a flag of SkipHidden set. Planes have unit normals pointing out of
     *  the region (a view frustum's). */
    void QueryPlanes(const TArray<FPlane>& Planes, TArray<UPrimitiveComponent*>& OutComponents,
                     uint8 SkipHidden = HiddenNone) const;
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
    /** What a plane query reads of an entry: its bounds as the component holds them (the extent made
     *  positive, which the box test's |X * Extent.X| allows), one record beside the others of its block. */
    struct FMember
    {
        FVector Origin = FVector::ZeroVector;
        FVector AbsExtent = FVector::ZeroVector;
        UPrimitiveComponent* Component = nullptr;
        int32 Entry = INDEX_NONE;
        /** The component's EHiddenFlags, kept as its flags change. */
        uint8 Hidden = HiddenNone;
    };
    struct FEntry
    {
        UPrimitiveComponent* Component = nullptr;
        FBox Box;
        FMember Record;
        FCellRange Cells;
        mutable uint32 QueryStamp = 0;
        /** The block holding the entry and its place in the block's members; INDEX_NONE for entries
         *  larger than a block, which are in WideEntries. */
        int32 Block = INDEX_NONE;
        int32 SlotInBlock = INDEX_NONE;
    };
    /** A box that grows with what it holds and is made tight again, at the next plane query, after
     *  something leaves; with its centre and half size widened by the plane tests' margin. */
    struct FBoundsBox
    {
        mutable FBox Bounds;
        mutable FVector Centre = FVector::ZeroVector;
        mutable FVector Reach = FVector::ZeroVector;
        mutable bool bStale = false;
        void Grow(const FBox& Box) const;
        void Reset();
    };
    struct FBlock
    {
        int64 Key = 0;
        std::vector<FMember> Members;
        /** Holds every member's box. */
        FBoundsBox Box;
        /** The region holding the block, and the block's place in the region's blocks. */
        int32 Region = INDEX_NONE;
        int32 SlotInRegion = INDEX_NONE;
    };
    struct FRegion
    {
        int64 Key = 0;
        std::vector<int32> Blocks;
        /** Holds every block's box. */
        FBoundsBox Box;
    };
    struct FQueryPlane
    {
        FPlane Plane;
        /** The plane normal's components made positive. */
        FVector Abs;
    };
    /** The planes a region or block straddles, by their place in the running query; none when it is
     *  wholly inside, and bOutside when it lies wholly on the outer side of one. */
    struct FStraddled
    {
        static constexpr int32 MaxPlanes = 32;
        int32 Num = 0;
        bool bOutside = false;
        uint8 Planes[MaxPlanes];
    };
    static FCellRange CellsOf(const FBox& Box);
    static void SetBox(FEntry& Entry, const FBoxSphereBounds& Bounds);
    static uint8 HiddenFlagsOf(const UPrimitiveComponent* Component);
    /** Where plane queries read the entry's record: its block's members, or the wide entries. */
    std::vector<FMember>& QueriedList(const FEntry& Entry);
    /** The copy of the entry's record that plane queries read. */
    FMember& QueriedRecord(const FEntry& Entry);
    /** Widens a block's box, and its region's, by Box. */
    void GrowBlock(const FBlock& Block, const FBox& Box) const;
    /** Makes a stale block's or region's box tight again. */
    void Tighten(const FBlock& Block) const;
    void Tighten(const FRegion& Region) const;
    /** Where a box lies against those of Planes (places in the running query) that its container
     *  straddles; the container lies wholly inside the others. */
    void SideOfPlanes(const FBoundsBox& Box, const FStraddled& Planes, FStraddled& Out) const;
    /** The box test of a convex volume on a member, against every plane of the running query, or
     *  against those its block straddles (it lies wholly inside the others). */
    bool Touches(const FMember& Member) const;
    bool Touches(const FMember& Member, const FStraddled& Straddled) const;
    static int64 CellKey(int32 X, int32 Y, int32 Z);
    void Insert(int32 Index);
    void Erase(int32 Index);
    /** Puts the entry into the block of its box's centre (or among the wide entries). */
    void PlaceInBlock(int32 Index);
    void TakeFromBlock(int32 Index);
    /** Follows a change of the entry's box: widens its block, or moves it to another. */
    void UpdateBlock(int32 Index);

    std::vector<FEntry> Entries;
    std::vector<int32> FreeEntries;
    std::unordered_map<int64, std::vector<int32>> Cells;
    std::vector<int32> Large;
    std::vector<FBlock> Blocks;
    std::vector<int32> FreeBlocks;
    std::unordered_map<int64, int32> BlockOfKey;
    std::vector<FRegion> Regions;
    std::vector<int32> FreeRegions;
    std::unordered_map<int64, int32> RegionOfKey;
    std::vector<FMember> WideEntries;
    mutable uint32 QueryCounter = 0;
    /** The planes of the running plane query, kept from query to query so that none allocates. */
    mutable std::vector<FQueryPlane> QueryPlaneScratch;
    /** Where each block lies against the running plane query. */
    mutable std::vector<FStraddled> BlockSides;
    int32 NumLive = 0;
};
