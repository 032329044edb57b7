/*
 * Exercises the static helpers that find players, actors and trace hits from a context object. A
 * context leads to its world, and the lookup then stays within that world, so several worlds can
 * exist side by side. Contexts without a world yield null or an emptied array. The array checks
 * often start from a filled array, to prove that a call replaces old contents and does not append
 * to them.
 */
#include "GameplayTestWorld.h"

#include "Components/SkeletalMeshComponent.h"

TEST(GameplayStaticsTest, PlayerIndexZeroIsTheWorldsFirstLocalPlayerAndNullContextsGetNothing)
{
    FGameplayTestWorld W;
    ACharacter* Character = W.Character();
    ASSERT_NE(Character, nullptr);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(W.World, 0), W.PC);
    EXPECT_EQ(UGameplayStatics::GetPlayerPawn(W.World, 0), Character);
    EXPECT_EQ(UGameplayStatics::GetPlayerCameraManager(W.World, 0), W.PC->PlayerCameraManager.Get());
    // Any object of the world is a context: an actor, a component.
    EXPECT_EQ(UGameplayStatics::GetPlayerController(Character, 0), W.PC);
    EXPECT_EQ(UGameplayStatics::GetPlayerCharacter(Character->GetMesh(), 0), Character);

    // Two kinds of context lack a world: a null pointer, and a class object, which exists but
    // belongs to no world.
    for (const UObject* Context :
         {static_cast<const UObject*>(nullptr), static_cast<const UObject*>(UGameplayStatics::StaticClass())})
    {
        EXPECT_EQ(UGameplayStatics::GetPlayerController(Context, 0), nullptr);
        EXPECT_EQ(UGameplayStatics::GetPlayerPawn(Context, 0), nullptr);
        EXPECT_EQ(UGameplayStatics::GetPlayerCharacter(Context, 0), nullptr);
        EXPECT_EQ(UGameplayStatics::GetPlayerCameraManager(Context, 0), nullptr);
        EXPECT_EQ(UGameplayStatics::CreatePlayer(Context, 1, true), nullptr);
        // The array starts with one null entry, so it can only be empty afterwards if the call
        // cleared it.
        TArray<AActor*> Actors{nullptr};
        UGameplayStatics::GetAllActorsOfClass(Context, AActor::StaticClass(), Actors);
        EXPECT_TRUE(Actors.IsEmpty());
    }
    // With one player only index 0 is valid; negative and too large indices give null and do not
    // fall back to player 0.
    for (int32 Index : {-1, 1, 5})
        EXPECT_EQ(UGameplayStatics::GetPlayerController(W.World, Index), nullptr) << Index;

    // A second local player is index 1; an id in use is refused; -1 takes the first free id.
    EXPECT_EQ(UGameplayStatics::CreatePlayer(W.World, 0, true), nullptr);
    APlayerController* Second = UGameplayStatics::CreatePlayer(W.World, -1, true);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->GetLocalPlayer()->GetControllerId(), 1);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(W.World, 1), Second);
    EXPECT_NE(UGameplayStatics::GetPlayerCharacter(W.World, 1), Character);
    EXPECT_TRUE(Second->GetPawn()->HasActorBegunPlay()) << "players made in a playing world play at once";
    // Without a controller the local player exists but no controller is returned.
    EXPECT_EQ(UGameplayStatics::CreatePlayer(W.World, 2, false), nullptr);
    ASSERT_NE(UGameplayStatics::GetLocalPlayer(W.World, 2), nullptr);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(W.World, 2), nullptr);
}

TEST(GameplayStaticsTest, EachWorldHasItsOwnPlayersGameModeAndStart)
{
    FGameplayTestWorld Hall;
    // The player start is spawned in the setup callback because it has to exist before player 0 is
    // created and placed. Its pitch of 20 and roll of 10 are there to show that they are dropped.
    FGameplayTestWorld Cave(
        [](UWorld* World) { World->SpawnActor<APlayerStart>(FVector(100, 200, 300), FRotator(20, 90, 10)); },
        FName("Cave"));
    EXPECT_NE(UGameplayStatics::GetPlayerController(Hall.World, 0),
              UGameplayStatics::GetPlayerController(Cave.World, 0));
    // A controller serves as context too, and leads to the world it lives in even while another
    // world is alive.
    EXPECT_EQ(UGameplayStatics::GetPlayerController(Cave.PC, 0), Cave.PC);
    EXPECT_NE(UGameplayStatics::GetGameMode(Hall.World), nullptr);
    EXPECT_NE(UGameplayStatics::GetGameMode(Hall.World), UGameplayStatics::GetGameMode(Cave.World));

    EXPECT_TRUE(Hall.Character()->GetActorLocation().IsZero()) << "no player start: the origin";
    EXPECT_TRUE(Cave.Character()->GetActorLocation().Equals(FVector(100, 200, 300), 1e-9));
    EXPECT_TRUE(Cave.Character()->GetActorRotation().Equals(FRotator(0, 90, 0), 1e-6))
        << "the start's yaw only";
    EXPECT_TRUE(Cave.PC->GetControlRotation().Equals(FRotator(0, 90, 0), 1e-6));

    TArray<AActor*> Characters;
    UGameplayStatics::GetAllActorsOfClass(Cave.World, ACharacter::StaticClass(), Characters);
    EXPECT_EQ(Characters, TArray<AActor*>{Cave.Character()});
    TArray<AActor*> Starts;
    UGameplayStatics::GetAllActorsOfClass(Hall.World, APlayerStart::StaticClass(), Starts);
    EXPECT_TRUE(Starts.IsEmpty());
    // Characters still holds the cave's character from the query above, which makes the emptiness
    // check meaningful.
    UGameplayStatics::GetAllActorsOfClass(Hall.World, nullptr, Characters);
    EXPECT_TRUE(Characters.IsEmpty()) << "a null class replaces the contents with nothing";
}

TEST(GameplayStaticsTest, ClientWorldPlayerGetsControllerAndCameraButNoPawn)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("Hall"), FString("M1_"));
    // The net mode is set before the player is created, because creation is the point where a
    // client world leaves out the pawn.
    World->SetNetMode(NM_Client);
    APlayerController* PC = UGameplayStatics::CreatePlayer(World, 0, true);
    ASSERT_NE(PC, nullptr);
    EXPECT_TRUE(PC->IsLocalController());
    EXPECT_NE(PC->PlayerCameraManager.Get(), nullptr);
    EXPECT_EQ(PC->GetPawn(), nullptr);
    EXPECT_EQ(UGameplayStatics::GetPlayerCharacter(World, 0), nullptr);
    // Play begins and one frame runs, so the controller and camera also go through a tick without
    // a pawn.
    World->BeginPlay();
    World->Tick(FGameplayTestWorld::FrameTime);
    // The world was made directly, not through FGameplayTestWorld, so no destructor destroys it
    // and the test has to.
    World->DestroyWorld();
}

TEST(GameplayStaticsTest, LineTraceMultiTakesTheTraceTypesChannelAndStopsAtTheFirstBlock)
{
    AGameplayTestBox* Trigger = nullptr;
    AGameplayTestBox* Glass = nullptr;
    AGameplayTestBox* Wall = nullptr;
    FGameplayTestWorld W(
        [&](UWorld* World)
        {
            // Along +X from the origin: a trigger (overlaps all), invisible glass (blocks the camera, not
            // sight), then a wall that blocks all.
            // All at height 500, clear of the character at the origin.
            Trigger =
                SpawnTestBox(World, FVector(200, 0, 500), FVector(10, 100, 100), FName("OverlapAllDynamic"));
            Glass = SpawnTestBox(World, FVector(400, 0, 500), FVector(10, 100, 100), FName("InvisibleWall"));
            Wall = SpawnTestBox(World, FVector(600, 0, 500), FVector(10, 100, 100), FName("BlockAll"));
        });
    // The ray runs along X through the middle of all three boxes, whose near faces are at 190, 390
    // and 590.
    const FVector Start(0, 0, 500), End(1000, 0, 500);

    struct FCase
    {
        ETraceTypeQuery Channel;
        TArray<AActor*> Ignore;
        TArray<AActor*> Expected;
        bool bBlock;
        const char* What;
    };
    // The first query type passes the glass and is blocked by the wall at 590. The second is
    // blocked by the glass at 390 and so never reports the wall, unless the glass is ignored. The
    // trigger only overlaps, so it is listed without ending the trace.
    const FCase Cases[] = {
        {TraceTypeQuery1, {}, {Trigger, Wall}, true, "visibility passes the invisible glass"},
        {TraceTypeQuery2, {}, {Trigger, Glass}, true, "the camera stops at the glass"},
        {TraceTypeQuery2, {Glass}, {Trigger, Wall}, true, "ignored actors are passed through"},
        {TraceTypeQuery2, {Glass, Wall}, {Trigger}, false, "overlaps only: no blocking hit"},
    };
    for (const FCase& Case : Cases)
    {
        TArray<FHitResult> Hits;
        // The result tells whether something blocked the ray, not whether anything was hit: the
        // last case returns false with the trigger still in Hits.
        const bool bBlock = UKismetSystemLibrary::LineTraceMulti(
            W.World, Start, End, Case.Channel, false, Case.Ignore, EDrawDebugTrace::None, Hits, true);
        EXPECT_EQ(bBlock, Case.bBlock) << Case.What;
        TArray<AActor*> HitActors;
        for (const FHitResult& Hit : Hits)
            HitActors.Add(Hit.GetActor());
        // Comparing whole arrays checks the order as well: overlaps come first along the ray and
        // the blocking hit is last.
        EXPECT_EQ(HitActors, Case.Expected) << Case.What;
        if (!Hits.IsEmpty())
        {
            // The trigger is the first hit in every case, and its near face is at 200 - 10 = 190.
            EXPECT_NEAR(Hits[0].Location.X, 190.0, 1e-6) << Case.What;
        }
    }

    // bIgnoreSelf ignores the context: an actor, or the actor a component is in.
    TArray<FHitResult> Hits;
    // The context is the glass's box component and nothing is in the ignore list, so only the self
    // rule can let the ray through to the wall.
    UKismetSystemLibrary::LineTraceMulti(Glass->Box, Start, End, TraceTypeQuery2, false, {},
                                         EDrawDebugTrace::None, Hits, true);
    ASSERT_EQ(Hits.Num(), 2);
    EXPECT_EQ(Hits[1].GetActor(), Wall);
    // The same ray with the last argument false is stopped by the glass, although the glass is the
    // context.
    UKismetSystemLibrary::LineTraceMulti(Glass, Start, End, TraceTypeQuery2, false, {}, EDrawDebugTrace::None,
                                         Hits, false);
    ASSERT_EQ(Hits.Num(), 2);
    EXPECT_EQ(Hits[1].GetActor(), Glass);

    // A leftover hit is added first, so the check below proves that a call without a world still
    // empties the array.
    Hits.Add(FHitResult());
    EXPECT_FALSE(UKismetSystemLibrary::LineTraceMulti(nullptr, Start, End, TraceTypeQuery1, false, {},
                                                      EDrawDebugTrace::None, Hits, true));
    EXPECT_TRUE(Hits.IsEmpty());
}
