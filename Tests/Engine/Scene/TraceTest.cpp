/*
 * Runs line traces along one row of four boxes with different collision responses and compares the
 * hits with the boxes' known positions. The boxes stay put, so each expected hit list follows from
 * the trace's direction and its query parameters. The wall is the one blocking box, which is why
 * it is destroyed last, after the traces that rely on it.
 */
#include "SceneTestHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(TraceTest, HitsAreSortedUpToAndIncludingTheFirstBlock)
{
    FSceneTestWorld World;
    // Along +X: an overlap at 100, an ignoring box at 200, a block at 300, another overlap at 400.
    ABoxActor* Near = World.SpawnBox("Near", FVector(100, 0, 0), FVector(10));
    ABoxActor* Ghost = World.SpawnBox("Ghost", FVector(200, 0, 0), FVector(10));
    ABoxActor* Wall = World.SpawnBox("Wall", FVector(300, 0, 0), FVector(10));
    ABoxActor* Far = World.SpawnBox("Far", FVector(400, 0, 0), FVector(10));
    Near->Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
    Ghost->Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
    Wall->Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
    Far->Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);

    TArray<FHitResult> Hits;
    EXPECT_TRUE(World->LineTraceMultiByChannel(Hits, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    ASSERT_EQ(Hits.Num(), 2);
    EXPECT_EQ(Hits[0].GetActor(), Near);
    EXPECT_FALSE(Hits[0].bBlockingHit);
    // The box is centred at x = 100 with half size 10, so the ray enters at 100 - 10 = 90. Time is
    // the fraction of the 1000 unit trace: 90 / 1000 = 0.09.
    EXPECT_TRUE(Hits[0].Location.Equals(FVector(90, 0, 0), 1e-6));
    EXPECT_NEAR(Hits[0].Distance, 90.0f, 1e-3);
    EXPECT_NEAR(Hits[0].Time, 0.09f, 1e-6);
    EXPECT_TRUE(Hits[0].ImpactNormal.Equals(FVector(-1, 0, 0), 1e-6));
    EXPECT_EQ(Hits[1].GetActor(), Wall);
    EXPECT_TRUE(Hits[1].bBlockingHit);
    EXPECT_EQ(Hits[1].GetComponent(), Wall->Box);
    EXPECT_TRUE(Hits[1].TraceEnd.Equals(FVector(1000, 0, 0)));

    // Ignoring the wall's actor lets the trace reach the far overlap, and no block means false.
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Wall);
    EXPECT_FALSE(
        World->LineTraceMultiByChannel(Hits, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility, Params));
    // Hits still held two entries from the first trace, so a count of 2 also shows that the call
    // replaces the array's content; appending would give 4.
    ASSERT_EQ(Hits.Num(), 2);
    EXPECT_EQ(Hits[1].GetActor(), Far);

    // Reversed, the far overlap comes first and the wall stops the trace before Near.
    EXPECT_TRUE(World->LineTraceMultiByChannel(Hits, FVector(1000, 0, 0), FVector(0, 0, 0), ECC_Visibility));
    ASSERT_EQ(Hits.Num(), 2);
    EXPECT_EQ(Hits[0].GetActor(), Far);
    EXPECT_EQ(Hits[1].GetActor(), Wall);

    FHitResult Single;
    EXPECT_TRUE(
        World->LineTraceSingleByChannel(Single, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    // The single trace passes over the overlap at Near and reports the first blocking hit.
    EXPECT_EQ(Single.GetActor(), Wall);
    EXPECT_EQ(ConvertToCollisionChannel(TraceTypeQuery1), ECC_Visibility);
    EXPECT_EQ(ConvertToCollisionChannel(TraceTypeQuery2), ECC_Camera);

    Wall->Destroy();
    // No tick or garbage collection runs between the destroy and this trace. The boxes that remain
    // overlap or ignore the channel, so nothing blocks.
    EXPECT_FALSE(
        World->LineTraceSingleByChannel(Single, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility))
        << "a destroyed primitive leaves the scene at once";
}
