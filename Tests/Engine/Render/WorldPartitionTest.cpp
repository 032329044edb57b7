/*
 * Checks that a world becomes partitioned only when a partition is created for it, and that
 * enabled streaming sources are looked up per world. One world gets a partition and two sources
 * while a second stays plain, so the answers for the two can be compared. A source is switched off
 * and on between queries, and the queries share one output array.
 */
#include "Actor.h"
#include "Level.h"
#include "World.h"
#include "WorldPartition/WorldPartition.h"
#include "WorldPartition/WorldPartitionStreamingSourceComponent.h"

#include <gtest/gtest.h>

TEST(RenderWorldPartitionTest, AWorldIsPartitionedOnlyOnRequestAndListsItsEnabledSources)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("PartitionHall"));
    UWorld* Other = UWorld::CreateWorld(EWorldType::Game, FName("PlainHall"));
    EXPECT_FALSE(UWorldPartition::IsPartitionedWorld(World));
    EXPECT_FALSE(UWorldPartition::IsPartitionedWorld(nullptr));

    UWorldPartition* Partition = UWorldPartition::CreateForWorld(World);
    ASSERT_NE(Partition, nullptr);
    EXPECT_EQ(UWorldPartition::CreateForWorld(World), Partition) << "one partition per world";
    EXPECT_TRUE(Partition->IsIn(World->PersistentLevel));
    EXPECT_TRUE(UWorldPartition::IsPartitionedWorld(World));
    EXPECT_FALSE(UWorldPartition::IsPartitionedWorld(Other));
    // A collection between two identical checks shows that the partition stays reachable after the
    // call that created it has returned.
    CollectGarbage();
    EXPECT_TRUE(UWorldPartition::IsPartitionedWorld(World)) << "the partition lives as long as its world";

    auto SpawnSource = [World](const FVector& Location)
    {
        AActor* Actor = World->SpawnActor<AActor>(Location);
        return Cast<UWorldPartitionStreamingSourceComponent>(Actor->AddComponentByClass(
            UWorldPartitionStreamingSourceComponent::StaticClass(), false, FTransform::Identity, false));
    };
    UWorldPartitionStreamingSourceComponent* A = SpawnSource(FVector(100, 0, 0));
    UWorldPartitionStreamingSourceComponent* B = SpawnSource(FVector(200, 0, 0));
    EXPECT_TRUE(A->IsStreamingSourceEnabled()) << "sources start enabled";
    B->DisableStreamingSource();

    TArray<UWorldPartitionStreamingSourceComponent*> Sources;
    UWorldPartition::GetEnabledStreamingSources(World, Sources);
    ASSERT_EQ(Sources.Num(), 1);
    EXPECT_EQ(Sources[0], A);
    B->EnableStreamingSource();
    UWorldPartition::GetEnabledStreamingSources(World, Sources);
    EXPECT_EQ(Sources.Num(), 2);
    // The array still holds two sources here, so an empty result shows both that the query
    // replaces the contents and that it does not mix in sources of another world.
    UWorldPartition::GetEnabledStreamingSources(Other, Sources);
    EXPECT_TRUE(Sources.IsEmpty());

    World->DestroyWorld();
    Other->DestroyWorld();
}
