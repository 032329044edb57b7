/*
 * Keeps a world's partition as a named object inside its persistent level, and collects the
 * streaming sources of the world's actors. No pointer to the partition is stored here: creation
 * and lookup meet through one shared name and outer. Whether a world counts as partitioned is
 * therefore just whether that lookup succeeds. Sources are gathered afresh on each query, so
 * nothing here has to be told when one is toggled.
 */
#include "WorldPartition/WorldPartition.h"
#include "WorldPartition/WorldPartitionStreamingSourceComponent.h"
#include "Actor.h"
#include "Level.h"
#include "World.h"

IMPLEMENT_CLASS(UWorldPartition, "/Script/Engine")
IMPLEMENT_CLASS(UWorldPartitionStreamingSourceComponent, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    using C = UWorldPartitionStreamingSourceComponent;
                    B.Property("bStreamingSourceEnabled", &C::bStreamingSourceEnabled,
                               CPF_EditAnywhere_BlueprintReadWrite)
                        .Function("EnableStreamingSource", &C::EnableStreamingSource, FUNC_BlueprintCallable)
                        .Function("DisableStreamingSource", &C::DisableStreamingSource,
                                  FUNC_BlueprintCallable)
                        .Function("IsStreamingSourceEnabled", &C::IsStreamingSourceEnabled,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure);
                })

static FRegisterCompiledInInfo GWorldPartitionRecord("/Script/Engine", "WorldPartition.h",
                                                     [](FCompiledInTypes& T)
                                                     {
                                                         T.Class<UWorldPartition>();
                                                         T.Class<UWorldPartitionStreamingSourceComponent>();
                                                     });

namespace
{
// Creation and lookup must both use this name, or a created partition would never be found.
const FName PartitionName("WorldPartition");
} // namespace

UWorldPartition* UWorldPartition::GetWorldPartition(const UWorld* World)
{
    if (!World || !World->PersistentLevel)
        return nullptr;
    UWorldPartition* Partition =
        Cast<UWorldPartition>(StaticFindObjectInOuter(World->PersistentLevel, PartitionName));
    // A partition that is found but no longer valid counts as absent.
    return IsValid(Partition) ? Partition : nullptr;
}

UWorldPartition* UWorldPartition::CreateForWorld(UWorld* World)
{
    // Repeated calls return the same partition. A null world passes through here, since the lookup
    // tolerates it, and is rejected just below.
    if (UWorldPartition* Existing = GetWorldPartition(World))
        return Existing;
    if (!World || !World->PersistentLevel)
        return nullptr;
    UWorldPartition* Partition = NewObject<UWorldPartition>(World->PersistentLevel, nullptr, PartitionName);
    // Found by name, held by nothing: it lives as long as its world's persistent level.
    Partition->AddToRoot();
    return Partition;
}

bool UWorldPartition::IsPartitionedWorld(const UWorld* World)
{
    return GetWorldPartition(World) != nullptr;
}

void UWorldPartition::GetEnabledStreamingSources(const UWorld* World,
                                                 TArray<UWorldPartitionStreamingSourceComponent*>& OutSources)
{
    // Emptied before the null check, so a null world yields an empty list rather than the caller's
    // old entries.
    OutSources.Reset();
    if (!World)
        return;
    TArray<UWorldPartitionStreamingSourceComponent*> Sources;
    for (AActor* Actor : World->GetActors())
    {
        // The array is reused for each actor, which relies on this call replacing the previous
        // actor's entries; appending would list sources twice.
        Actor->GetComponents(Sources);
        for (UWorldPartitionStreamingSourceComponent* Source : Sources)
        {
            // The enabled flag alone is not enough: an unregistered component is skipped.
            if (Source->IsRegistered() && Source->IsStreamingSourceEnabled())
                OutSources.Add(Source);
        }
    }
}

FVector UWorldPartitionStreamingSourceComponent::GetStreamingSourceLocation() const
{
    const AActor* Owner = GetOwner();
    // Without an owner the result is the origin, indistinguishable from an actor standing there.
    return Owner ? Owner->GetActorLocation() : FVector::ZeroVector;
}
