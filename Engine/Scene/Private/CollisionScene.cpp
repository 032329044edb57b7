/*
 * Keeps two indexes over the same set of components: a hashed grid of cells that answers box
 * queries, and blocks grouped into regions that answer plane queries. Each component stores the
 * index of its entry, and Add, Update, UpdateVisibility and Remove use it to keep both indexes in
 * step. Block and region boxes only widen while members move, are marked stale when one leaves,
 * and are made tight again by the next plane query that reaches them. The queries are const yet
 * write shared stamps, scratch lists and these boxes, so queries on one scene must not run at the
 * same time.
 */
#include "CollisionScene.h"

#include "Components/PrimitiveComponent.h"

#include <cmath>

namespace
{
// Floor rather than truncation, so that the cells on both sides of zero have the same size.
int32 CellCoord(double Value)
{
    const double Cell = std::floor(Value / FCollisionScene::CellSize);
    // Far-away bounds clamp to the edge cells; they still test exactly in the narrow phase.
    return int32(FMath::Clamp(Cell, -1000000.0, 1000000.0));
}

// A place in Slots for a new item: one given back earlier when there is one, else a new one at the end.
template <typename T>
int32 TakeSlot(std::vector<T>& Slots, std::vector<int32>& Free)
{
    if (!Free.empty())
    {
        const int32 Index = Free.back();
        Free.pop_back();
        return Index;
    }
    // Growing may move the whole vector, so callers must take references into Slots only after
    // this call.
    Slots.emplace_back();
    return int32(Slots.size()) - 1;
}

int32 BlockCoord(double Value)
{
    const double Block = std::floor(Value / FCollisionScene::BlockSize);
    return int32(FMath::Clamp(Block, -1000000.0, 1000000.0));
}

// A block's box as the plane tests see it: its centre, and its half size widened by a margin that keeps
// their answers on the safe side of the exact tests of its members, made from the components' own
// bounds: a block wholly outside a plane holds no member that reaches it, one wholly inside none that
// does not.
void GetCentreAndReach(const FBox& Box, FVector& OutCentre, FVector& OutReach)
{
    OutCentre = Box.GetCenter();
    const FVector Extent = Box.GetExtent();
    // The relative part grows with the coordinates as rounding errors do. A centre at (1e9, 0, 0)
    // with a small extent gives a margin of about 2.
    const double Margin =
        1.0 + 1e-9 * (std::abs(OutCentre.X) + std::abs(OutCentre.Y) + std::abs(OutCentre.Z) +
                      std::abs(Extent.X) + std::abs(Extent.Y) + std::abs(Extent.Z));
    OutReach = FVector(Extent.X + Margin, Extent.Y + Margin, Extent.Z + Margin);
}

// The region of a block coordinate: the floor of its quotient by the blocks along a region's edge.
int32 RegionCoord(int32 Block)
{
    constexpr int32 N = FCollisionScene::RegionBlocks;
    // Plain integer division would truncate toward zero and make region 0 too wide. Here block -1
    // gives -1, block -N gives -1 and block -N - 1 gives -2.
    return Block >= 0 ? Block / N : -((-Block + N - 1) / N);
}

// A box small and finite enough to live in one block; the rest (and invalid boxes) are tested alone.
bool FitsInBlock(const FBox& Box)
{
    const FVector Size = Box.GetSize();
    return Box.IsValid && Size.X <= FCollisionScene::BlockSize && Size.Y <= FCollisionScene::BlockSize &&
           Size.Z <= FCollisionScene::BlockSize;
}
} // namespace

FCollisionScene::FCellRange FCollisionScene::CellsOf(const FBox& Box)
{
    FCellRange Range;
    Range.MinX = CellCoord(Box.Min.X);
    Range.MinY = CellCoord(Box.Min.Y);
    Range.MinZ = CellCoord(Box.Min.Z);
    Range.MaxX = CellCoord(Box.Max.X);
    Range.MaxY = CellCoord(Box.Max.Y);
    Range.MaxZ = CellCoord(Box.Max.Z);
    // Counted in 64 bits: with the clamped coordinates an axis spans at most 2,000,001 cells, and
    // the product of three such spans still fits.
    const int64 Count = int64(Range.MaxX - Range.MinX + 1) * int64(Range.MaxY - Range.MinY + 1) *
                        int64(Range.MaxZ - Range.MinZ + 1);
    Range.bLarge = Count > MaxCellsPerEntry;
    return Range;
}

int64 FCollisionScene::CellKey(int32 X, int32 Y, int32 Z)
{
    constexpr int64 Mask = (int64(1) << 21) - 1;
    // Packs 21 bits for each axis. Coordinates are clamped to one million either way, within the
    // 1,048,576 that 21 signed bits allow, so different cells get different keys. Negative values
    // wrap within their field: -1 becomes 2,097,151. Block and region keys use the same packing.
    return ((int64(X) & Mask) << 42) | ((int64(Y) & Mask) << 21) | (int64(Z) & Mask);
}

void FCollisionScene::Insert(int32 Index)
{
    const FCellRange& R = Entries[Index].Cells;
    // A box over too many cells goes on one list that each valid query scans, instead of into
    // every cell it covers.
    if (R.bLarge)
    {
        Large.push_back(Index);
        return;
    }
    for (int32 X = R.MinX; X <= R.MaxX; ++X)
        for (int32 Y = R.MinY; Y <= R.MaxY; ++Y)
            for (int32 Z = R.MinZ; Z <= R.MaxZ; ++Z)
                Cells[CellKey(X, Y, Z)].push_back(Index);
}

// Looks in the places named by the entry's stored cell range, so it must run before that range is
// changed.
void FCollisionScene::Erase(int32 Index)
{
    const FCellRange& R = Entries[Index].Cells;
    const auto EraseFrom = [Index](std::vector<int32>& List)
    {
        for (size_t I = 0; I < List.size(); ++I)
        {
            if (List[I] == Index)
            {
                // The order within a list does not matter, so the last item fills the gap.
                List[I] = List.back();
                List.pop_back();
                return;
            }
        }
    };
    if (R.bLarge)
    {
        EraseFrom(Large);
        return;
    }
    for (int32 X = R.MinX; X <= R.MaxX; ++X)
        for (int32 Y = R.MinY; Y <= R.MaxY; ++Y)
            for (int32 Z = R.MinZ; Z <= R.MaxZ; ++Z)
            {
                const auto It = Cells.find(CellKey(X, Y, Z));
                if (It == Cells.end())
                    continue;
                EraseFrom(It->second);
                // Emptied cells are dropped, so the map does not keep every place a component has
                // passed through.
                if (It->second.empty())
                    Cells.erase(It);
            }
}

void FCollisionScene::FBoundsBox::Grow(const FBox& Box) const
{
    Bounds += Box;
    GetCentreAndReach(Bounds, Centre, Reach);
}

// Leaves nothing of the old members behind, since the slot may be handed out again by TakeSlot.
void FCollisionScene::FBoundsBox::Reset()
{
    Bounds = FBox();
    Centre = Reach = FVector::ZeroVector;
    bStale = false;
}

// Adds the entry's record to the block that holds its centre, creating the block and its region
// when needed. The entry must not be in a block or on the wide list already, and its box and
// record must be up to date, because the record is copied.
void FCollisionScene::PlaceInBlock(int32 Index)
{
    FEntry& Entry = Entries[Index];
    if (!FitsInBlock(Entry.Box))
    {
        Entry.Block = INDEX_NONE;
        Entry.SlotInBlock = int32(WideEntries.size());
        WideEntries.push_back(Entry.Record);
        return;
    }
    // Only the centre chooses the block, so a member may stick out by up to half a block size.
    // That is why each block tracks its real bounds instead of deriving them from its key.
    const FVector Centre = Entry.Box.GetCenter();
    const int32 X = BlockCoord(Centre.X), Y = BlockCoord(Centre.Y), Z = BlockCoord(Centre.Z);
    const int64 Key = CellKey(X, Y, Z);
    // A single lookup both finds and reserves the key; the placeholder is replaced at once when
    // the block is new.
    const auto [FoundBlock, bNewBlock] = BlockOfKey.try_emplace(Key, INDEX_NONE);
    if (bNewBlock)
    {
        FoundBlock->second = TakeSlot(Blocks, FreeBlocks);
        Blocks[FoundBlock->second].Key = Key;
    }
    const int32 BlockIndex = FoundBlock->second;
    if (bNewBlock)
    {
        const int64 RegionKey = CellKey(RegionCoord(X), RegionCoord(Y), RegionCoord(Z));
        const auto [FoundRegion, bNewRegion] = RegionOfKey.try_emplace(RegionKey, INDEX_NONE);
        if (bNewRegion)
        {
            FoundRegion->second = TakeSlot(Regions, FreeRegions);
            Regions[FoundRegion->second].Key = RegionKey;
        }
        const int32 RegionIndex = FoundRegion->second;
        // Taken only after TakeSlot, which may have moved the regions.
        FRegion& Region = Regions[RegionIndex];
        Blocks[BlockIndex].Region = RegionIndex;
        Blocks[BlockIndex].SlotInRegion = int32(Region.Blocks.size());
        Region.Blocks.push_back(BlockIndex);
    }
    FBlock& Block = Blocks[BlockIndex];
    Entry.Block = BlockIndex;
    // Remembered so that the record can later be found and removed without a search.
    Entry.SlotInBlock = int32(Block.Members.size());
    Block.Members.push_back(Entry.Record);
    GrowBlock(Block, Entry.Box);
}

// A block's box must stay inside its region's, so both are widened together.
void FCollisionScene::GrowBlock(const FBlock& Block, const FBox& Box) const
{
    Block.Box.Grow(Box);
    Regions[Block.Region].Box.Grow(Box);
}

// Takes the entry's record out of its block or the wide list by moving the last record into its
// slot. A block left empty is given back, and so is its region if that was the region's last
// block.
void FCollisionScene::TakeFromBlock(int32 Index)
{
    FEntry& Entry = Entries[Index];
    std::vector<FMember>& List = QueriedList(Entry);
    const FMember Moved = List.back();
    List[Entry.SlotInBlock] = Moved;
    // The moved record's entry must learn its new slot, or its next update would write over
    // another member. If the entry was itself the last one, this changes nothing.
    Entries[Moved.Entry].SlotInBlock = Entry.SlotInBlock;
    List.pop_back();
    if (Entry.Block != INDEX_NONE)
    {
        FBlock& Block = Blocks[Entry.Block];
        FRegion& Region = Regions[Block.Region];
        // The departed member may have defined an edge of either box. They are only marked here,
        // so many removals cost one rebuild.
        Block.Box.bStale = true;
        Region.Box.bStale = true;
        if (Block.Members.empty())
        {
            BlockOfKey.erase(Block.Key);
            // Also clears the stale mark set just above, as there is nothing left to measure.
            Block.Box.Reset();
            FreeBlocks.push_back(Entry.Block);
            const int32 MovedBlock = Region.Blocks.back();
            // The same swap with the last item, one level up: the moved block has to learn its new
            // slot in the region.
            Region.Blocks[Block.SlotInRegion] = MovedBlock;
            Blocks[MovedBlock].SlotInRegion = Block.SlotInRegion;
            Region.Blocks.pop_back();
            if (Region.Blocks.empty())
            {
                RegionOfKey.erase(Region.Key);
                Region.Box.Reset();
                FreeRegions.push_back(Block.Region);
            }
            // Must come last, because the lines above still need the region index and the slot.
            Block.Region = Block.SlotInRegion = INDEX_NONE;
        }
    }
    Entry.Block = INDEX_NONE;
    Entry.SlotInBlock = INDEX_NONE;
}

// Registers a component that is in no scene yet and gives it its entry index. The scene keeps the
// raw pointer, so the component has to be removed before it is destroyed.
void FCollisionScene::Add(UPrimitiveComponent* Component)
{
    checkf(Component->CollisionSceneIndex == INDEX_NONE, "The component is in a collision scene already.");
    const int32 Index = TakeSlot(Entries, FreeEntries);
    FEntry& Entry = Entries[Index];
    Entry.Component = Component;
    Entry.Record.Component = Component;
    Entry.Record.Entry = Index;
    Entry.Record.Hidden = HiddenFlagsOf(Component);
    // The box comes first: the cell range is computed from it, and PlaceInBlock copies the
    // finished record.
    SetBox(Entry, Component->Bounds);
    Entry.Cells = CellsOf(Entry.Box);
    Component->CollisionSceneIndex = Index;
    Insert(Index);
    PlaceInBlock(Index);
    ++NumLive;
}

// Call after the component's bounds change. A component outside the scene is ignored. The hidden
// flags are not read again here; that is the job of UpdateVisibility.
void FCollisionScene::Update(UPrimitiveComponent* Component)
{
    const int32 Index = Component->CollisionSceneIndex;
    if (Index == INDEX_NONE)
        return;
    FEntry& Entry = Entries[Index];
    SetBox(Entry, Component->Bounds);
    UpdateBlock(Index);
    const FCellRange NewCells = CellsOf(Entry.Box);
    // Small moves usually stay within the same cells, and then the grid lists need no change.
    if (NewCells == Entry.Cells)
        return;
    // Erase still needs the old range, so the new one is stored only between the two calls.
    Erase(Index);
    Entry.Cells = NewCells;
    Insert(Index);
}

// Brings the copied record up to date after SetBox, and changes block only when the centre has
// left the old one or the box no longer fits.
void FCollisionScene::UpdateBlock(int32 Index)
{
    FEntry& Entry = Entries[Index];
    if (Entry.Block != INDEX_NONE && FitsInBlock(Entry.Box))
    {
        FBlock& Block = Blocks[Entry.Block];
        const FVector Centre = Entry.Box.GetCenter();
        if (CellKey(BlockCoord(Centre.X), BlockCoord(Centre.Y), BlockCoord(Centre.Z)) == Block.Key)
        {
            // A move within the block only widens its box; the box is made tight when a member leaves.
            QueriedRecord(Entry) = Entry.Record;
            GrowBlock(Block, Entry.Box);
            return;
        }
    }
    // Wide entries come this way on every update, even when they stay wide.
    TakeFromBlock(Index);
    PlaceInBlock(Index);
}

// Packs both flags into the record, so that a plane query can filter members without reading the
// components.
uint8 FCollisionScene::HiddenFlagsOf(const UPrimitiveComponent* Component)
{
    return (Component->GetVisibleFlag() ? HiddenNone : HiddenNotVisible) |
           (Component->GetHiddenInGameFlag() ? HiddenInGame : HiddenNone);
}

// INDEX_NONE as the block stands for the wide list, so this is valid only for an entry that has
// been placed.
std::vector<FCollisionScene::FMember>& FCollisionScene::QueriedList(const FEntry& Entry)
{
    return Entry.Block == INDEX_NONE ? WideEntries : Blocks[Entry.Block].Members;
}

FCollisionScene::FMember& FCollisionScene::QueriedRecord(const FEntry& Entry)
{
    return QueriedList(Entry)[Entry.SlotInBlock];
}

void FCollisionScene::UpdateVisibility(UPrimitiveComponent* Component)
{
    const int32 Index = Component->CollisionSceneIndex;
    if (Index == INDEX_NONE)
        return;
    FEntry& Entry = Entries[Index];
    Entry.Record.Hidden = HiddenFlagsOf(Component);
    // Both copies are written. With only the queried one changed, the next move would copy the old
    // flags back over it.
    QueriedRecord(Entry).Hidden = Entry.Record.Hidden;
}

// Takes the component out of both indexes and frees its entry; calling it for a component that is
// not in the scene does nothing.
void FCollisionScene::Remove(UPrimitiveComponent* Component)
{
    const int32 Index = Component->CollisionSceneIndex;
    if (Index == INDEX_NONE)
        return;
    Erase(Index);
    TakeFromBlock(Index);
    // Done after both removals, which read the cell range and the block slot. The null component
    // also makes full scans pass over the free entry.
    Entries[Index] = FEntry();
    FreeEntries.push_back(Index);
    Component->CollisionSceneIndex = INDEX_NONE;
    --NumLive;
}

// Resets the index stored in each component, so that it can be added again and later updates or
// removals are ignored. The components must therefore still be alive.
void FCollisionScene::Clear()
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.Component)
            Entry.Component->CollisionSceneIndex = INDEX_NONE;
    }
    Entries.clear();
    FreeEntries.clear();
    Cells.clear();
    Large.clear();
    Blocks.clear();
    FreeBlocks.clear();
    BlockOfKey.clear();
    Regions.clear();
    FreeRegions.clear();
    RegionOfKey.clear();
    WideEntries.clear();
    SimulatingBodies.Empty();
    NumLive = 0;
}

// Appends each component whose box meets Box, without emptying the output first. An invalid box
// finds nothing.
void FCollisionScene::Query(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const
{
    if (!Box.IsValid)
        return;
    // Marks entries already added by this query. A component that lies in four of the visited
    // cells is met four times but added once.
    const uint32 Stamp = ++QueryCounter;
    const auto Consider = [&](int32 Index)
    {
        const FEntry& Entry = Entries[Index];
        if (!Entry.Component || Entry.QueryStamp == Stamp || !Entry.Box.Intersect(Box))
            return;
        Entry.QueryStamp = Stamp;
        OutComponents.Add(Entry.Component);
    };
    for (int32 Index : Large)
        Consider(Index);
    const FCellRange R = CellsOf(Box);
    if (R.bLarge)
    {
        // A huge query box (a long trace): scanning every entry is cheaper than visiting its cells.
        for (int32 Index = 0; Index < int32(Entries.size()); ++Index)
            Consider(Index);
        return;
    }
    for (int32 X = R.MinX; X <= R.MaxX; ++X)
        for (int32 Y = R.MinY; Y <= R.MaxY; ++Y)
            for (int32 Z = R.MinZ; Z <= R.MaxZ; ++Z)
            {
                const auto It = Cells.find(CellKey(X, Y, Z));
                if (It == Cells.end())
                    continue;
                for (int32 Index : It->second)
                    Consider(Index);
            }
}

void FCollisionScene::SetBox(FEntry& Entry, const FBoxSphereBounds& Bounds)
{
    // The box serves the grid and the block bounds, the origin and extent the exact plane tests.
    // The extent is stored without sign so that Touches need not take it for each plane.
    Entry.Box = Bounds.GetBox();
    Entry.Record.Origin = Bounds.Origin;
    const FVector& Extent = Bounds.BoxExtent;
    Entry.Record.AbsExtent = FVector(std::abs(Extent.X), std::abs(Extent.Y), std::abs(Extent.Z));
}

// Rebuilds a stale box from the members' current boxes and does nothing otherwise. It can be const
// because only the box changes, not the membership.
void FCollisionScene::Tighten(const FBlock& Block) const
{
    if (!Block.Box.bStale)
        return;
    Block.Box.Bounds = FBox();
    for (const FMember& Member : Block.Members)
        Block.Box.Bounds += Entries[Member.Entry].Box;
    GetCentreAndReach(Block.Box.Bounds, Block.Box.Centre, Block.Box.Reach);
    Block.Box.bStale = false;
}

void FCollisionScene::Tighten(const FRegion& Region) const
{
    if (!Region.Box.bStale)
        return;
    Region.Box.Bounds = FBox();
    for (int32 BlockIndex : Region.Blocks)
    {
        // The region's box is made of the blocks' boxes, so these must be tight first.
        Tighten(Blocks[BlockIndex]);
        Region.Box.Bounds += Blocks[BlockIndex].Box.Bounds;
    }
    GetCentreAndReach(Region.Box.Bounds, Region.Box.Centre, Region.Box.Reach);
    Region.Box.bStale = false;
}

// Sorts the given planes by where the box lies. One plane with the box wholly in front settles it
// as outside; planes with the box wholly behind are dropped, and the rest go to Out. With a
// PushOut of 10, a distance of 12 is outside, 5 is kept and -12 is dropped. Out must not be the
// same object as Planes, since it is reset first.
void FCollisionScene::SideOfPlanes(const FBoundsBox& Box, const FStraddled& Planes, FStraddled& Out) const
{
    Out.Num = 0;
    Out.bOutside = false;
    for (int32 I = 0; I < Planes.Num; ++I)
    {
        const uint8 Index = Planes.Planes[I];
        const FQueryPlane& Plane = QueryPlaneScratch[Index];
        // How far the box reaches along the plane's normal from its centre.
        const double PushOut =
            Plane.Abs.X * Box.Reach.X + Plane.Abs.Y * Box.Reach.Y + Plane.Abs.Z * Box.Reach.Z;
        const double Distance = Plane.Plane.PlaneDot(Box.Centre);
        if (Distance > PushOut)
        {
            Out.bOutside = true;
            return;
        }
        if (Distance + PushOut >= 0.0)
            Out.Planes[Out.Num++] = Index;
    }
}

// The arithmetic of FConvexVolume::IntersectBox, term for term: |X * Extent.X| is |X| * |Extent.X|
// exactly, so the answers are the same to the last bit.
bool FCollisionScene::Touches(const FMember& Member) const
{
    // One plane with the whole box in front is enough to reject; without planes everything passes.
    for (const FQueryPlane& Plane : QueryPlaneScratch)
    {
        const double Distance = Plane.Plane.PlaneDot(Member.Origin);
        const double PushOut = Plane.Abs.X * Member.AbsExtent.X + Plane.Abs.Y * Member.AbsExtent.Y +
                               Plane.Abs.Z * Member.AbsExtent.Z;
        if (Distance > PushOut)
            return false;
    }
    return true;
}

// The same test, limited to the planes that cut the member's block.
bool FCollisionScene::Touches(const FMember& Member, const FStraddled& Straddled) const
{
    for (int32 I = 0; I < Straddled.Num; ++I)
    {
        const FQueryPlane& Plane = QueryPlaneScratch[Straddled.Planes[I]];
        const double Distance = Plane.Plane.PlaneDot(Member.Origin);
        const double PushOut = Plane.Abs.X * Member.AbsExtent.X + Plane.Abs.Y * Member.AbsExtent.Y +
                               Plane.Abs.Z * Member.AbsExtent.Z;
        if (Distance > PushOut)
            return false;
    }
    return true;
}

// Appends the components not wholly in front of any plane, leaving out those with a flag in
// SkipHidden; zero leaves none out. Wide entries come first, then the members in block order.
void FCollisionScene::QueryPlanes(const TArray<FPlane>& Planes, TArray<UPrimitiveComponent*>& OutComponents,
                                  uint8 SkipHidden) const
{
    QueryPlaneScratch.clear();
    // The absolute normals are computed once here, as the tests need them for every box.
    for (const FPlane& Plane : Planes)
        QueryPlaneScratch.push_back(
            {Plane, FVector(std::abs(Plane.X), std::abs(Plane.Y), std::abs(Plane.Z))});

    // Wide entries belong to no block, so each is tested against all planes.
    for (const FMember& Member : WideEntries)
    {
        if (!(Member.Hidden & SkipHidden) && Touches(Member))
            OutComponents.Add(Member.Component);
    }
    // A straddle list has room for only so many planes. Beyond that the grouping is not used and
    // each member gets the full test, in the same order as below.
    if (QueryPlaneScratch.size() > size_t(FStraddled::MaxPlanes))
    {
        for (const FBlock& Block : Blocks)
        {
            for (const FMember& Member : Block.Members)
            {
                if (!(Member.Hidden & SkipHidden) && Touches(Member))
                    OutComponents.Add(Member.Component);
            }
        }
        return;
    }
    // A block's box lies inside its region's, and a member's inside its block's: within every plane
    // that one lies wholly inside (by a margin larger than any rounding), the others' exact tests
    // pass too, and are not made.
    FStraddled AllPlanes;
    AllPlanes.Num = int32(QueryPlaneScratch.size());
    for (int32 I = 0; I < AllPlanes.Num; ++I)
        AllPlanes.Planes[I] = uint8(I);
    // Regions first, then the blocks of those not wholly outside; the members are gathered afterwards
    // in the order of the blocks, which follows the order things came into the world more closely
    // than the regions' order does, so that views sort less.
    BlockSides.resize(Blocks.size());
    // Blocks that the loop below does not reach, those of outside regions and free ones, stay
    // marked as outside.
    for (FStraddled& Side : BlockSides)
        Side.bOutside = true;
    FStraddled RegionSide;
    for (const FRegion& Region : Regions)
    {
        // A given-back region keeps its slot but has no blocks.
        if (Region.Blocks.empty())
            continue;
        Tighten(Region);
        SideOfPlanes(Region.Box, AllPlanes, RegionSide);
        if (RegionSide.bOutside)
            continue;
        for (int32 BlockIndex : Region.Blocks)
        {
            const FBlock& Block = Blocks[BlockIndex];
            if (RegionSide.Num == 0)
            {
                // No plane cuts the region, so the empty list is handed down and the block needs
                // no test of its own.
                BlockSides[BlockIndex] = RegionSide;
                continue;
            }
            Tighten(Block);
            // Only the planes that cut the region are passed on, so the list can only shrink from
            // region to block to member.
            SideOfPlanes(Block.Box, RegionSide, BlockSides[BlockIndex]);
        }
    }
    for (size_t BlockIndex = 0; BlockIndex < Blocks.size(); ++BlockIndex)
    {
        const FStraddled& Side = BlockSides[BlockIndex];
        if (Side.bOutside)
            continue;
        const std::vector<FMember>& Members = Blocks[BlockIndex].Members;
        // The block is wholly behind every plane, so its members need only the hidden test.
        if (Side.Num == 0)
        {
            for (const FMember& Member : Members)
            {
                if (!(Member.Hidden & SkipHidden))
                    OutComponents.Add(Member.Component);
            }
            continue;
        }
        for (const FMember& Member : Members)
        {
            if (!(Member.Hidden & SkipHidden) && Touches(Member, Side))
                OutComponents.Add(Member.Component);
        }
    }
}
