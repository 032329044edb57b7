/*
 * Checks how actors create, attach, list and destroy their components, and how bounds, child
 * actors, roles, net modes and tags follow from them. Each test builds its own world and spawns
 * actors into it after the world is set up, so components are added to actors that already play.
 * Expected positions and bounds are plain sums of the actor's place, the component's offset and
 * its scale. The last test follows the owner's component list through additions and removals,
 * where each step depends on the list the previous one left.
 */
#include "SceneTestHelpers.h"

#include "Components/ChildActorComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Level.h"
#include "StaticMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

TEST(ActorTest, AddComponentByClassDuringPlayAttachesRegistersAndBeginsPlay)
{
    FSceneTestWorld World;
    ABoxActor* Actor = World->SpawnActor<ABoxActor>(FVector(10, 0, 0));
    // Spawning the actor may log its own events, so the log is emptied to leave only what the
    // added component reports.
    World.Log().clear();
    UActorComponent* Added =
        Actor->AddComponentByClass(ULoggingComponent::StaticClass(), false, FTransform::Identity, false);
    ASSERT_NE(Added, nullptr);
    EXPECT_THAT(World.Log(), ElementsAre(NameOf(Actor) + ".LoggingComponent_0:Initialize",
                                         NameOf(Actor) + ".LoggingComponent_0:BeginPlay"));

    auto* Attached = Cast<USphereComponent>(Actor->AddComponentByClass(USphereComponent::StaticClass(), false,
                                                                       FTransform(FVector(0, 5, 0)), false));
    EXPECT_EQ(Attached->GetAttachParent(), Actor->Box);
    // The transform passed in is relative to the parent: the actor at X 10 plus the offset of Y 5
    // gives (10, 5, 0).
    EXPECT_TRUE(Attached->GetComponentLocation().Equals(FVector(10, 5, 0)));
    EXPECT_TRUE(Attached->HasBegunPlay());

    auto* Manual = Cast<USphereComponent>(Actor->AddComponentByClass(USphereComponent::StaticClass(), true,
                                                                     FTransform(FVector(0, 5, 0)), false));
    EXPECT_EQ(Manual->GetAttachParent(), nullptr) << "manual attachment leaves it free";

    // The last argument defers the finish: the component exists but is neither registered nor
    // playing until FinishAddComponent is called, which leaves room to set it up first.
    auto* Deferred = Cast<USphereComponent>(
        Actor->AddComponentByClass(USphereComponent::StaticClass(), false, FTransform::Identity, true));
    EXPECT_FALSE(Deferred->IsRegistered());
    Actor->FinishAddComponent(Deferred, false, FTransform::Identity);
    EXPECT_TRUE(Deferred->IsRegistered());
    EXPECT_TRUE(Deferred->HasBegunPlay());

    EXPECT_EQ(Actor->AddComponentByClass(nullptr, false, FTransform::Identity, false), nullptr);
    EXPECT_EQ(Actor->FindComponentByClass<USphereComponent>(), Attached) << "first in creation order";
    EXPECT_EQ(Actor->GetComponentByClass(UPrimitiveComponent::StaticClass()), Actor->Box);
    TArray<USphereComponent*> Spheres;
    Actor->GetComponents(Spheres);
    // The list keeps creation order whatever the attachment: Manual stays between the others
    // although it has no parent, and Deferred is last because it was created last, not because it
    // was finished late.
    EXPECT_EQ(Spheres, (TArray<USphereComponent*>{Attached, Manual, Deferred}));
}

TEST(ActorTest, BoundsCoverRegisteredPrimitivesAndCollidingOnesWhenAsked)
{
    FSceneTestWorld World;
    ABoxActor* Actor = World->SpawnActor<ABoxActor>(FVector(0, 0, 0));
    Actor->Box->SetBoxExtent(FVector(10, 20, 30));
    auto* Sphere = Cast<USphereComponent>(Actor->AddComponentByClass(USphereComponent::StaticClass(), false,
                                                                     FTransform(FVector(100, 0, 0)), false));
    Sphere->SetSphereRadius(10);
    Sphere->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    FVector Origin, Extent;
    // With true, only colliding components count. The sphere has collision off, so the result is
    // the box alone.
    Actor->GetActorBounds(true, Origin, Extent);
    EXPECT_TRUE(Origin.Equals(FVector(0, 0, 0)));
    EXPECT_TRUE(Extent.Equals(FVector(10, 20, 30)));
    // With false the sphere counts too. Along X the box spans -10 to 10 and the sphere 90 to 110,
    // so the union runs from -10 to 110: centre 50, half size 60. In Y and Z the box is larger
    // than the sphere's 10 and decides the extent.
    Actor->GetActorBounds(false, Origin, Extent);
    EXPECT_TRUE(Origin.Equals(FVector(50, 0, 0)));
    EXPECT_TRUE(Extent.Equals(FVector(60, 20, 30)));

    // A static mesh collides as its asset's bounds box, scaled.
    UStaticMesh* Mesh = NewObject<UStaticMesh>(World.World);
    Mesh->SetBounds(FBoxSphereBounds(FVector(0, 0, 5), FVector(1, 1, 5), 6));
    AActor* Holder = World->SpawnActor<AActor>(FVector(0, 0, 1000));
    auto* MeshComponent = Cast<UStaticMeshComponent>(
        Holder->AddComponentByClass(UStaticMeshComponent::StaticClass(), false, FTransform::Identity, false));
    EXPECT_TRUE(MeshComponent->SetStaticMesh(Mesh));
    // The return value tells whether the mesh changed, so setting the same one again gives false.
    EXPECT_FALSE(MeshComponent->SetStaticMesh(Mesh));
    EXPECT_EQ(Holder->GetRootComponent(), MeshComponent)
        << "the first scene component added becomes the root";
    // The location given at spawn is not kept by an actor without a root, as the empty actor below
    // shows, so it is set again now that the mesh component is the root.
    Holder->SetActorLocation(FVector(0, 0, 1000));
    MeshComponent->SetRelativeScale3D(FVector(2));
    Holder->GetActorBounds(false, Origin, Extent);
    // Scale applies to the offset of the bounds as well as to their size: the centre at Z 5
    // becomes 10 above the actor at 1000, and the extent (1, 1, 5) becomes (2, 2, 10).
    EXPECT_TRUE(Origin.Equals(FVector(0, 0, 1010)));
    EXPECT_TRUE(Extent.Equals(FVector(2, 2, 10)));

    AActor* Empty = World->SpawnActor<AActor>(FVector(5, 5, 5));
    // Origin and Extent still hold the mesh's values, so zeros prove that the call writes both
    // even when there is nothing to measure.
    Empty->GetActorBounds(false, Origin, Extent);
    EXPECT_TRUE(Origin.IsZero() && Extent.IsZero());
    EXPECT_TRUE(Empty->GetActorLocation().IsZero()) << "without a root: the origin";
    EXPECT_TRUE(Empty->GetActorForwardVector().Equals(FVector(1, 0, 0)));
}

TEST(ActorTest, ChildActorComponentsSpawnAttachedChildrenThatComponentQueriesCanInclude)
{
    FSceneTestWorld World;
    ABoxActor* Parent = World->SpawnActor<ABoxActor>(FVector(0, 0, 0));
    auto* ChildComponent = Cast<UChildActorComponent>(Parent->AddComponentByClass(
        UChildActorComponent::StaticClass(), false, FTransform(FVector(0, 0, 100)), true));
    // The class is set while the component is still deferred, so that finishing it has a class to
    // spawn the child from.
    ChildComponent->SetChildActorClass(ABoxActor::StaticClass());
    Parent->FinishAddComponent(ChildComponent, false, FTransform(FVector(0, 0, 100)));
    AActor* Child = ChildComponent->GetChildActor();
    ASSERT_NE(Child, nullptr);
    EXPECT_EQ(Child->GetOwner(), Parent);
    EXPECT_EQ(Child->GetAttachParentActor(), Parent);
    EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(0, 0, 100)));
    EXPECT_TRUE(Child->HasActorBegunPlay());

    TArray<UActorComponent*> Components;
    Parent->GetComponents(Components);
    // The parent's own components are its box and the child actor component. Passing true below
    // appends those of the child actor, whose box comes third.
    EXPECT_EQ(Components.Num(), 2);
    Parent->GetComponents(Components, true);
    ASSERT_EQ(Components.Num(), 3);
    EXPECT_EQ(Components[2], Child->GetRootComponent());

    // A weak pointer can be asked after the destruction whether its object is still valid, which
    // the raw Child pointer cannot.
    TWeakObjectPtr<AActor> WeakChild(Child);
    Parent->Destroy();
    EXPECT_FALSE(WeakChild.IsValid()) << "the child actor goes with its component";
}

TEST(ActorTest, NetworkDefaultsAndTags)
{
    FSceneTestWorld World;
    ABoxActor* Actor = World->SpawnActor<ABoxActor>();
    EXPECT_EQ(Actor->GetLocalRole(), ROLE_Authority);
    EXPECT_TRUE(Actor->HasAuthority());
    EXPECT_EQ(Actor->GetRemoteRole(), ROLE_None);
    Actor->SetReplicates(true);
    EXPECT_EQ(Actor->GetRemoteRole(), ROLE_SimulatedProxy);
    EXPECT_EQ(Actor->GetNetMode(), NM_Standalone);
    // The net mode is changed after the actor was spawned, and the component still reports the new
    // one, so it is not fixed at spawn.
    World->SetNetMode(NM_Client);
    EXPECT_EQ(Actor->Box->GetNetMode(), NM_Client);
    // The value is a squared distance: 15000 times 15000 is 225000000.
    EXPECT_FLOAT_EQ(Actor->NetCullDistanceSquared, 225000000.0f);
    Actor->Tags.Add(FName("Cave"));
    // Names compare without regard to case, so "cave" finds "Cave". The empty name NAME_None does
    // not count as a tag.
    EXPECT_TRUE(Actor->ActorHasTag(FName("cave")));
    EXPECT_FALSE(Actor->ActorHasTag(NAME_None));
    Actor->Box->ComponentTags.Add(FName("PortalTwin"));
    EXPECT_TRUE(Actor->Box->ComponentHasTag(FName("PortalTwin")));
}

TEST(ActorTest, AComponentHasItsOwnersNetModeAndIsStandaloneWithoutAnOwner)
{
    FSceneTestWorld World;
    World->SetNetMode(NM_ListenServer);
    ABoxActor* Actor = World->SpawnActor<ABoxActor>();
    EXPECT_EQ(Actor->Box->GetNetMode(), NM_ListenServer);
    // Made straight inside the listen server's level: in its world, but owned by no actor.
    USphereComponent* Loose = NewObject<USphereComponent>(World->PersistentLevel);
    Loose->RegisterComponentWithWorld(World.World);
    // Both facts must hold for the last check to mean anything: the component has no owner, yet
    // its world is a listen server, so standalone can only come from the missing owner.
    ASSERT_EQ(Loose->GetOwner(), nullptr);
    ASSERT_EQ(Loose->GetWorld(), World.World);
    EXPECT_EQ(Loose->GetNetMode(), NM_Standalone);
}

// A component knows its place in its owner's list: the places of those after a removed one move up,
// and a component listed by an actor that does not own it is found by searching.
TEST(ActorTest, OwnedComponentPlacesFollowAdditionsAndRemovals)
{
    FSceneTestWorld World;
    ABoxActor* Actor = World->SpawnActor<ABoxActor>();
    TArray<UActorComponent*> Added;
    for (int32 I = 0; I < 4; ++I)
        Added.Add(
            Actor->AddComponentByClass(USphereComponent::StaticClass(), false, FTransform::Identity, false));
    const auto ExpectPlacesMatchTheList = [](const AActor* Owner)
    {
        // Each listed component is looked up again, so a stale place left by a removal shows up as
        // a mismatch.
        const TArray<UActorComponent*>& Listed = Owner->GetOwnedComponents();
        for (int32 Place = 0; Place < Listed.Num(); ++Place)
            EXPECT_EQ(Owner->FindOwnedComponentIndex(Listed[Place]), Place);
    };
    ExpectPlacesMatchTheList(Actor);

    // The list starts as the box followed by the four spheres. Removing sphere 1 and then sphere 0
    // leaves the box, sphere 2 and sphere 3, so sphere 2 ends up at place 1.
    Added[1]->DestroyComponent();
    EXPECT_EQ(Actor->FindOwnedComponentIndex(Added[1]), INDEX_NONE);
    ExpectPlacesMatchTheList(Actor);
    Actor->RemoveOwnedComponent(Added[0]);
    EXPECT_EQ(Actor->FindOwnedComponentIndex(Added[0]), INDEX_NONE);
    ExpectPlacesMatchTheList(Actor);
    Actor->AddOwnedComponent(Added[0]);
    // The second call repeats an addition already made. The component must still be found at the
    // last place, with every listed component matching its own place.
    Actor->AddOwnedComponent(Added[0]);
    EXPECT_EQ(Actor->FindOwnedComponentIndex(Added[0]), Actor->GetOwnedComponents().Num() - 1);
    ExpectPlacesMatchTheList(Actor);

    ABoxActor* Other = World->SpawnActor<ABoxActor>();
    // Listing sphere 2 under a second actor must not disturb the place it has in its real owner,
    // so both are checked while it is listed twice and again after it leaves the second list.
    Other->AddOwnedComponent(Added[2]);
    EXPECT_EQ(Other->FindOwnedComponentIndex(Added[2]), Other->GetOwnedComponents().Num() - 1);
    EXPECT_EQ(Actor->FindOwnedComponentIndex(Added[2]), 1) << "its own owner's place is kept";
    Other->RemoveOwnedComponent(Added[2]);
    EXPECT_EQ(Other->FindOwnedComponentIndex(Added[2]), INDEX_NONE);
    EXPECT_EQ(Actor->FindOwnedComponentIndex(Added[2]), 1);
    EXPECT_EQ(Actor->FindOwnedComponentIndex(nullptr), INDEX_NONE);
}
