#include "CollisionScene.h"

#include "Components/PrimitiveComponent.h"

#include <cmath>

namespace
{
int32 CellCoord(double Value)
{
    const double Cell = std::floor(Value / FCollisionScene::CellSize);
    // Far-away bounds clamp to the edge cells; they still test exactly in the narrow phase.
    return int32(FMath::Clamp(Cell, -1000000.0, 1000000.0));
}

FBox BoundsBox(const UPrimitiveComponent* Component)
{
    return Component->Bounds.GetBox();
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
    const int64 Count = int64(Range.MaxX - Range.MinX + 1) * int64(Range.MaxY - Range.MinY + 1) *
                        int64(Range.MaxZ - Range.MinZ + 1);
    Range.bLarge = Count > MaxCellsPerEntry;
    return Range;
}

int64 FCollisionScene::CellKey(int32 X, int32 Y, int32 Z)
{
    constexpr int64 Mask = (int64(1) << 21) - 1;
    return ((int64(X) & Mask) << 42) | ((int64(Y) & Mask) << 21) | (int64(Z) & Mask);
}

void FCollisionScene::Insert(int32 Index)
{
    const FCellRange& R = Entries[Index].Cells;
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

void FCollisionScene::Erase(int32 Index)
{
    const FCellRange& R = Entries[Index].Cells;
    const auto EraseFrom = [Index](std::vector<int32>& List)
    {
        for (size_t I = 0; I < List.size(); ++I)
        {
            if (List[I] == Index)
            {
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
                if (It->second.empty())
                    Cells.erase(It);
            }
}

void FCollisionScene::Add(UPrimitiveComponent* Component)
{
    checkf(Component->CollisionSceneIndex == INDEX_NONE, "The component is in a collision scene already.");
    int32 Index;
    if (!FreeEntries.empty())
    {
        Index = FreeEntries.back();
        FreeEntries.pop_back();
    }
    else
    {
        Index = int32(Entries.size());
        Entries.emplace_back();
    }
    FEntry& Entry = Entries[Index];
    Entry.Component = Component;
    Entry.Box = BoundsBox(Component);
    Entry.Cells = CellsOf(Entry.Box);
    Component->CollisionSceneIndex = Index;
    Insert(Index);
    ++NumLive;
}

void FCollisionScene::Update(UPrimitiveComponent* Component)
{
    const int32 Index = Component->CollisionSceneIndex;
    if (Index == INDEX_NONE)
        return;
    FEntry& Entry = Entries[Index];
    Entry.Box = BoundsBox(Component);
    const FCellRange NewCells = CellsOf(Entry.Box);
    if (NewCells == Entry.Cells)
        return;
    Erase(Index);
    Entry.Cells = NewCells;
    Insert(Index);
}

void FCollisionScene::Remove(UPrimitiveComponent* Component)
{
    const int32 Index = Component->CollisionSceneIndex;
    if (Index == INDEX_NONE)
        return;
    Erase(Index);
    Entries[Index] = FEntry();
    FreeEntries.push_back(Index);
    Component->CollisionSceneIndex = INDEX_NONE;
    --NumLive;
}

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
    SimulatingBodies.Empty();
    NumLive = 0;
}

void FCollisionScene::Query(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const
{
    if (!Box.IsValid)
        return;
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
