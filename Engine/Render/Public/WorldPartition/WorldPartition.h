#pragma once
// UWorldPartition: marks a world as partitioned, so content streams around its streaming sources. It
// lives inside the world's persistent level (and goes with it); a world without one is not partitioned.
//   UWorldPartition::CreateForWorld(World);          // the world is partitioned from now on
//   UWorldPartition::IsPartitionedWorld(World);      // true
//   UWorldPartition::GetEnabledStreamingSources(World, Sources);

#include "CoreUObject.h"

class UWorld;
class UWorldPartitionStreamingSourceComponent;

class UWorldPartition : public UObject
{
    DECLARE_CLASS(UWorldPartition, UObject)
public:
    /** The partition of World's persistent level; null for a null world or an unpartitioned one. */
    static UWorldPartition* GetWorldPartition(const UWorld* World);
    /** Makes World partitioned and returns its partition (the existing one when it has one). Null for a
     *  null world or one without a persistent level. */
    static UWorldPartition* CreateForWorld(UWorld* World);
    /** True when World's persistent level has a partition; false for null. */
    static bool IsPartitionedWorld(const UWorld* World);

    /** Replaces OutSources with the registered, enabled streaming sources of World's actors, in actor
     *  order; empty for a null world. Partitioned or not, the sources are listed. */
    static void GetEnabledStreamingSources(const UWorld* World,
                                           TArray<UWorldPartitionStreamingSourceComponent*>& OutSources);
};
