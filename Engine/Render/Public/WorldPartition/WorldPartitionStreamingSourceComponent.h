#pragma once
// UWorldPartitionStreamingSourceComponent: makes its actor a place that a partitioned world streams
// content in around, while enabled. Listed by UWorldPartition::GetEnabledStreamingSources.

#include "Components/ActorComponent.h"

class UWorldPartitionStreamingSourceComponent : public UActorComponent
{
    DECLARE_CLASS(UWorldPartitionStreamingSourceComponent, UActorComponent)
public:
    /** Whether the source streams content; sources start enabled. */
    bool bStreamingSourceEnabled = true;

    void EnableStreamingSource() { bStreamingSourceEnabled = true; }
    void DisableStreamingSource() { bStreamingSourceEnabled = false; }
    bool IsStreamingSourceEnabled() const { return bStreamingSourceEnabled; }
    /** Where the source streams around: its owner's location; the origin without an owner. */
    FVector GetStreamingSourceLocation() const;
};
