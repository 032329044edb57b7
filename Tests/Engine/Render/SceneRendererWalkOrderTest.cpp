// Views and captures find their primitives through the world's spatial index, which makes their
// frustum's and clip plane's tests itself; what they draw must be exactly what a walk of every actor of
// the world (levels in order, actors in order, components in order) finds, through moves across the
// index's blocks and regions, resizes, huge and far primitives, hidden flags and lists, removed
// components, destroyed actors, levels that come and go, and actors with more components than the
// renderer's packed sort keys hold.
#include "Level.h"
#include "RenderTestWorld.h"

#include <random>

using namespace QM::RenderTests;

namespace
{
using RenderWalkOrderTest = FRenderWorldTest;

// The renderer's rules applied by walking the world's actors one by one.
TArray<UPrimitiveComponent*> WalkedPrimitives(UWorld* World, const FConvexVolume& Frustum,
                                              const USceneCaptureComponent2D* Capture)
{
    TArray<UPrimitiveComponent*> Out;
    TArray<UPrimitiveComponent*> Primitives;
    for (AActor* Actor : World->GetActors())
    {
        Actor->GetComponents(Primitives);
        for (UPrimitiveComponent* P : Primitives)
        {
            if (!USceneRenderer::IsPrimitiveDrawable(P) ||
                !Frustum.IntersectBox(P->Bounds.Origin, P->Bounds.BoxExtent))
                continue;
            if (Capture)
            {
                if (P->bHiddenInSceneCapture ||
                    Capture->HiddenActors.Contains(TWeakObjectPtr<AActor>(Actor)) ||
                    Capture->HiddenComponents.Contains(TWeakObjectPtr<UPrimitiveComponent>(P)))
                    continue;
                const FVector Unit = Capture->ClipPlaneNormal.GetSafeNormal();
                if (Capture->bEnableClipPlane && !Unit.IsNearlyZero())
                {
                    const FVector& E = P->Bounds.BoxExtent;
                    const double PushOut =
                        std::abs(Unit.X * E.X) + std::abs(Unit.Y * E.Y) + std::abs(Unit.Z * E.Z);
                    if (FPlane(Capture->ClipPlaneBase, Unit).PlaneDot(P->Bounds.Origin) + PushOut < 0.0)
                        continue;
                }
            }
            Out.Add(P);
        }
    }
    return Out;
}

FConvexVolume CaptureFrustum(const USceneCaptureComponent2D* Capture)
{
    FConvexVolume Frustum;
    GetViewFrustumBounds(Frustum, QM::Render::MakeViewProjectionMatrix(
                                      Capture->GetComponentLocation(), Capture->GetComponentRotation(),
                                      Capture->GetCaptureProjectionMatrix()));
    return Frustum;
}

TArray<UPrimitiveComponent*> Drawn(const UTextureRenderTarget2D* Target)
{
    TArray<UPrimitiveComponent*> Out;
    for (const TWeakObjectPtr<UPrimitiveComponent>& Weak : Target->LastCapture.DrawnPrimitives)
        Out.Add(Weak.Get());
    return Out;
}
} // namespace

TEST_F(RenderWalkOrderTest, ViewsAndCapturesDrawWhatAWalkOfEveryActorFindsInItsOrder)
{
    std::mt19937 Random(12345);
    const auto Uniform = [&Random](double Low, double High)
    { return std::uniform_real_distribution<double>(Low, High)(Random); };
    const auto Chance = [&Random](double P) { return std::bernoulli_distribution(P)(Random); };

    // Two more levels; actors are spawned into all three in turn, so spawn order and walk order differ.
    ULevel* Levels[3] = {World->PersistentLevel, nullptr, nullptr};
    for (int32 I = 1; I < 3; ++I)
    {
        UPackage* Package = CreatePackage(FString::Printf("/Game/Maps/RenderWalkRoom%d", I));
        Levels[I] = NewObject<ULevel>(Package, ULevel::StaticClass(), FName("PersistentLevel"));
        Levels[I]->AddToRoot(); // only this test holds it while it is out of the world
        Levels[I]->OwningWorld = World;
        World->AddLevelToWorld(Levels[I]);
    }
    const auto RandomPlace = [&]
    { return FVector(Uniform(-9000, 9000), Uniform(-9000, 9000), Uniform(-3000, 3000)); };
    TArray<AActor*> Actors;
    for (int32 I = 0; I < 240; ++I)
    {
        FActorSpawnParameters Params;
        Params.OverrideLevel = Levels[I % 3];
        AActor* Actor = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
        const int32 Count = 1 + I % 3;
        for (int32 C = 0; C < Count; ++C)
        {
            const FTransform Offset(FVector(Uniform(-300, 300), Uniform(-300, 300), 0.0));
            auto* Box = Cast<UBoxComponent>(
                Actor->AddComponentByClass(UBoxComponent::StaticClass(), C > 0, Offset, false));
            // Mostly small, some larger than a block of the index, a few enormous.
            const double Size = I % 37 == 0 ? 50000.0 : (I % 11 == 0 ? 3000.0 : Uniform(5, 200));
            Box->SetBoxExtent(FVector(Size, Uniform(5, 200), Uniform(5, 200)));
            Box->SetHiddenInGame(false); // shapes are hidden in game unless asked to show
        }
        Actor->SetActorLocationAndRotation(RandomPlace(), FRotator(0, Uniform(0, 360), 0));
        Actors.Add(Actor);
    }
    AActor* FarAway = World->SpawnActor<AActor>();
    Cast<UPrimitiveComponent>(
        FarAway->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false))
        ->SetHiddenInGame(false);
    FarAway->SetActorLocation(FVector(1.0e9, 0, 0)); // beyond the index's last block: still found

    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(World, 320, 180);
    USceneCaptureComponent2D* Captures[3] = {
        SpawnCapture(FVector(-5000, 0, 0), FRotator(0, 0, 0), Target),
        SpawnCapture(FVector(0, 6000, 500), FRotator(-20, -90, 0), Target),
        SpawnCapture(FVector(8000, -8000, 0), FRotator(10, 135, 0), Target)};
    Captures[0]->bEnableClipPlane = true;
    Captures[0]->ClipPlaneBase = FVector(-2000, 0, 0);
    Captures[0]->ClipPlaneNormal = FVector(1, 0.3, 0);
    Captures[1]->bEnableClipPlane = true; // a plane without a normal cuts nothing
    Captures[2]->bUseCustomProjectionMatrix = true;
    Captures[2]->CustomProjectionMatrix =
        QM::Render::MakePerspectiveProjection(150.0f, 400.0f, 100.0f, 10.0f);

    TArray<AActor*> Destroyed;
    for (int32 Round = 0; Round < 12; ++Round)
    {
        SCOPED_TRACE(Round);
        PlaceCamera(RandomPlace(), FRotator(Uniform(-30, 30), Uniform(0, 360), 0));
        World->Tick(Frame);

        // The main view marks exactly what the walk finds.
        const TArray<FSceneViewInfo>& Views = USceneRenderer::Find(World)->GetLastViews();
        ASSERT_EQ(Views.Num(), 1);
        const TArray<UPrimitiveComponent*> Seen = WalkedPrimitives(World, Views[0].Frustum, nullptr);
        int32 Marked = 0;
        for (AActor* Actor : World->GetActors())
        {
            TArray<UPrimitiveComponent*> Primitives;
            Actor->GetComponents(Primitives);
            for (UPrimitiveComponent* P : Primitives)
            {
                const bool bMarked = P->LastRenderTime == float(World->TimeSeconds);
                EXPECT_EQ(bMarked, Seen.Contains(P)) << *P->GetPathName();
                Marked += bMarked ? 1 : 0;
            }
        }
        EXPECT_GT(Marked, 0);

        for (USceneCaptureComponent2D* Capture : Captures)
        {
            Capture->CaptureScene();
            const TArray<UPrimitiveComponent*> Expected =
                WalkedPrimitives(World, CaptureFrustum(Capture), Capture);
            EXPECT_EQ(Drawn(Target), Expected) << *Capture->GetPathName();
            EXPECT_FALSE(Expected.IsEmpty());
        }

        // Change the world for the next round.
        for (int32 Change = 0; Change < 30; ++Change)
        {
            AActor* Actor = Actors[int32(Random() % uint32(Actors.Num()))];
            if (Destroyed.Contains(Actor))
                continue;
            UPrimitiveComponent* Some = Cast<UPrimitiveComponent>(Actor->GetRootComponent());
            switch (Random() % 10)
            {
            case 0:
                Actor->SetActorLocation(Actor->GetActorLocation() +
                                        FVector(Uniform(-5000, 5000), Uniform(-5000, 5000), 0));
                break;
            case 1:
                Cast<UBoxComponent>(Some)->SetBoxExtent(FVector(Uniform(5, 2500), 40, 40));
                break;
            case 2:
                Actor->SetActorHiddenInGame(!Actor->IsHidden());
                break;
            case 3:
                Some->SetVisibility(!Some->IsVisible(), false);
                break;
            case 4:
                Some->SetHiddenInSceneCapture(!Some->bHiddenInSceneCapture);
                break;
            case 5:
                Captures[Round % 3]->HiddenActors.Add(Actor);
                break;
            case 6:
                Captures[Round % 3]->HideComponent(Some);
                break;
            case 7:
                // Joins an early actor: walked with that actor's components, not last.
                Cast<UPrimitiveComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass(), false,
                                                                     FTransform(FVector(0, 0, 80)), false))
                    ->SetHiddenInGame(false);
                break;
            case 8:
                // Left out of the actor's components while it stays registered: the walk no longer meets it.
                if (Chance(0.5))
                    Actor->RemoveOwnedComponent(Some);
                break;
            default:
                Destroyed.Add(Actor); // the hidden lists keep their now stale entries
                Actor->Destroy();
                break;
            }
        }
        if (Round == 5)
            World->RemoveLevelFromWorld(Levels[1]);
        if (Round == 8)
            World->AddLevelToWorld(Levels[1]); // comes back after the other two in the walk
    }
}

TEST_F(RenderWalkOrderTest, EveryFrameCapturesRunInTheOrderOfTheWorldsActors)
{
    // The second actor's capture registers first; the first actor's is added later. Both draw into one
    // target, so the picture left there is the one of the capture walked last.
    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(World, 64, 64);
    AActor* First = World->SpawnActor<AActor>();
    USceneCaptureComponent2D* Second = SpawnCapture(FVector(0, 0, 0), FRotator::ZeroRotator, Target);
    auto* Early = Cast<USceneCaptureComponent2D>(First->AddComponentByClass(
        USceneCaptureComponent2D::StaticClass(), false, FTransform::Identity, true));
    Early->bCaptureOnMovement = false;
    Early->TextureTarget = Target;
    First->FinishAddComponent(Early, false, FTransform::Identity);
    Second->bCaptureEveryFrame = true;

    World->Tick(Frame);
    EXPECT_EQ(Target->CaptureCount, 2);
    EXPECT_EQ(Target->LastCapture.CaptureComponent.Get(), Second);

    // Left out of its actor's components, a capture is no longer walked; unregistered, it is gone too.
    Second->GetOwner()->RemoveOwnedComponent(Second);
    World->Tick(Frame);
    EXPECT_EQ(Target->CaptureCount, 3);
    EXPECT_EQ(Target->LastCapture.CaptureComponent.Get(), Early);
    Second->GetOwner()->AddOwnedComponent(Second);
    Early->UnregisterComponent();
    World->Tick(Frame);
    EXPECT_EQ(Target->CaptureCount, 4);
    EXPECT_EQ(Target->LastCapture.CaptureComponent.Get(), Second);
    Early->RegisterComponent();
    Second->GetOwner()->Destroy();
    World->Tick(Frame);
    EXPECT_EQ(Target->CaptureCount, 5);
    EXPECT_EQ(Target->LastCapture.CaptureComponent.Get(), Early);
}

TEST_F(RenderWalkOrderTest, AnActorWithMoreComponentsThanTheSortKeysHoldIsDrawnInItsOrder)
{
    // Boxes scattered in front of the capture, so that the index yields them out of their order; the
    // last of them lie beyond the 4,096 component places the packed keys hold.
    std::mt19937 Random(777);
    const auto Uniform = [&Random](double Low, double High)
    { return std::uniform_real_distribution<double>(Low, High)(Random); };
    SpawnBox(FVector(3000, 0, 0));
    AActor* Crowd = World->SpawnActor<AActor>();
    for (int32 I = 0; I < 4600; ++I)
    {
        auto* Box = Cast<UBoxComponent>(Crowd->AddComponentByClass(
            UBoxComponent::StaticClass(), I > 0,
            FTransform(FVector(Uniform(3000, 9000), Uniform(-2500, 2500), Uniform(-1000, 1000))), true));
        Box->SetGenerateOverlapEvents(false);
        Box->SetHiddenInGame(I % 13 == 3);
        Crowd->FinishAddComponent(Box, I > 0, Box->GetRelativeTransform());
    }
    SpawnBox(FVector(4000, 0, 0));

    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(World, 320, 180);
    USceneCaptureComponent2D* Capture = SpawnCapture(FVector(0, 0, 0), FRotator::ZeroRotator, Target);
    Capture->CaptureScene();
    const TArray<UPrimitiveComponent*> Expected = WalkedPrimitives(World, CaptureFrustum(Capture), Capture);
    ASSERT_GT(Expected.Num(), 4096);
    EXPECT_EQ(Drawn(Target), Expected);
}
