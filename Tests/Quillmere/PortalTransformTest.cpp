// Carrying locations, rotations and directions through a pair of placed portals, there and back.
#include "../../Quillmere/Private/QM_PortalMath.h"
#include "Components/SceneCaptureComponent2D.h"
#include "PortalWorld.h"
#include "QM_PortalActorComponent.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
const FVector BAt(1000.0, 0.0, 0.0);
const FVector Unit(1.0, 1.0, 1.0);

// The case tables fill this from the left and leave the rest at the defaults: {90} is a yaw of 90
// at scale 1, and {0, Unit, {90, 0, 0}} adds a pitch of 90.
struct FPose
{
    double Yaw = 0.0;
    FVector Scale = Unit;
    FRotator Extra = FRotator(0, 0, 0); // pitch and roll, and yaw on top
};

class PortalTransformTest : public ::testing::Test
{
protected:
    // A at the origin and B at (1000, 0, 0), each the other's target; A is the source.
    void Place(const FPose& PoseA, const FPose& PoseB)
    {
        A = W.Portal(FVector::ZeroVector, PoseA.Yaw, PoseA.Scale, {}, PoseA.Extra);
        B = W.Portal(BAt, PoseB.Yaw, PoseB.Scale, {}, PoseB.Extra);
        FPortalWorld::Pair(A, B);
        Carrier = NewObject<UQM_PortalActorComponent>(A);
    }

    FPortalWorld W;
    AQM_PortalActor* A = nullptr;
    AQM_PortalActor* B = nullptr;
    UQM_PortalActorComponent* Carrier = nullptr;
};
} // namespace

TEST_F(PortalTransformTest, LocationsFollowTheEdgeCases)
{
    struct FCase
    {
        const char* Name;
        FPose PoseA;
        FPose PoseB;
        FVector In;
        FVector Out;
    };
    // For upright portals the offset from A is turned by half a turn about the vertical and laid
    // out from B: (10, 20, 30) becomes (-10, -20, 30), so (990, -20, 30). B's yaw of 90 then turns
    // (-100, -50) into (50, -100). A's scale divides the offset, but B's does not multiply it: 200
    // / 2 = 100 gives 900, not 500. Pitching A by 90 doesn't tilt the result. A roll of exactly 90
    // leaves A's right vector without a horizontal part and changes the answer, while 89.99 still
    // acts as upright.
    const FCase Cases[] = {
        {"in front of A", {}, {}, {100, 0, 0}, {900, 0, 0}},
        {"right of A", {}, {}, {0, 100, 0}, {1000, -100, 0}},
        {"above A", {}, {}, {0, 0, 100}, {1000, 0, 100}},
        {"mixed", {}, {}, {10, 20, 30}, {990, -20, 30}},
        {"B yaw 90", {}, {90}, {100, 0, 0}, {1000, -100, 0}},
        {"B yaw 90 mixed", {}, {90}, {100, 50, 0}, {1050, -100, 0}},
        {"A laid flat, above", {0, Unit, {90, 0, 0}}, {}, {0, 0, 100}, {1000, 0, 100}},
        {"A laid flat, in front", {0, Unit, {90, 0, 0}}, {}, {100, 0, 0}, {900, 0, 0}},
        {"scaled A and B", {0, {2, 2, 2}}, {0, {5, 5, 5}}, {200, 0, 0}, {900, 0, 0}},
        {"A scale below 1e-4", {30, {0.00005, 1, 1}}, {}, {100, 50, 7}, {950, 0, 7}},
        {"A mirrored on X", {0, {-1, 1, 1}}, {}, {100, 50, 7}, {900, 50, 7}},
        {"A right vector vertical", {0, Unit, {0, 0, 90}}, {}, {100, 0, 0}, {1000, -100, 0}},
        {"A roll 89.99", {0, Unit, {0, 0, 89.99}}, {}, {100, 0, 0}, {900, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        Place(Case.PoseA, Case.PoseB);
        const FVector Out = Carrier->TransformLocationThroughPortal(A, Case.In);
        EXPECT_TRUE(NearlyEqual(Out, Case.Out)) << Case.Name << ": " << Out.ToString();
    }
}

TEST_F(PortalTransformTest, RotationsAndVectorsFollowTheEdgeCases)
{
    struct FRotationCase
    {
        const char* Name;
        FPose PoseA;
        FPose PoseB;
        FRotator In;
        FRotator Out;
    };
    // Yaw goes through as input - A's yaw + 180 + B's yaw, brought back into range: 180 - 0 + 180
    // + 90 = 450 is 90. A scale of exactly 1e-4 still counts A's yaw, 0 - 30 + 180 = 150; below it
    // the result becomes 90. Mirroring A on Y cancels the half turn, so the rotation comes out as
    // it went in.
    const FRotationCase Rotations[] = {
        {"zero", {}, {}, {0, 0, 0}, {0, 180, 0}},
        {"pitched and rolled", {}, {}, {30, 45, 10}, {30, -135, 10}},
        {"looking into A, out of B", {}, {90}, {20, 180, 0}, {20, 90, 0}},
        {"scale changes no rotation", {0, {2, 2, 2}}, {0, {5, 5, 5}}, {30, 45, 10}, {30, -135, 10}},
        {"A scale below 1e-4", {30, {0.00005, 1, 1}}, {}, {0, 0, 0}, {0, 90, 0}},
        {"A scale at 1e-4", {30, {0.0001, 1, 1}}, {}, {0, 0, 0}, {0, 150, 0}},
        {"A mirrored on Y", {0, {1, -1, 1}}, {}, {10, 20, 30}, {10, 20, 30}},
        {"A mirrored on Z", {0, {1, 1, -1}}, {}, {10, 20, 30}, {-10, 160, -150}},
    };
    for (const FRotationCase& Case : Rotations)
    {
        Place(Case.PoseA, Case.PoseB);
        const FRotator Out = Carrier->TransformRotationThroughPortal(A, Case.In);
        EXPECT_TRUE(NearlyEqual(Out, Case.Out)) << Case.Name << ": " << Out.ToString();
    }

    struct FVectorCase
    {
        const char* Name;
        FPose PoseA;
        FPose PoseB;
        FVector In;
        FVector Out;
    };
    // Vectors turn like offsets, but neither portal's position enters. A length of 0.0005 is
    // carried at full length, while one of 0.00001 falls under the 1e-4 limit and comes out as
    // zero.
    const FVectorCase Vectors[] = {
        {"B yaw 0", {}, {}, {100, 50, 7}, {-100, -50, 7}},
        {"moving into A, out of B", {}, {90}, {-300, 0, 50}, {0, 300, 50}},
        {"just above 1e-4 long", {}, {90}, {0.0003, 0.0004, 0}, {0.0004, -0.0003, 0}},
        {"below 1e-4 long", {}, {90}, {0.00001, 0, 0}, {0, 0, 0}},
        {"A mirrored on Y", {0, {1, -1, 1}}, {}, {100, 50, 7}, {100, 50, 7}},
    };
    for (const FVectorCase& Case : Vectors)
    {
        Place(Case.PoseA, Case.PoseB);
        const FVector Out = Carrier->TransformVectorThroughPortal(A, Case.In);
        // The tolerance has to lie far below the shortest input: with a looser one, 0.00001
        // carried through unshortened would pass for the expected zero.
        EXPECT_TRUE(NearlyEqual(Out, Case.Out, 1e-9)) << Case.Name << ": " << Out.ToString();
    }
}

TEST_F(PortalTransformTest, ThereAndBack)
{
    // Different yaws, so that the way back has to undo B's turn as well as the half turn; with
    // equal yaws a mix-up of the two portals would go unseen.
    Place({}, {90});
    const FVector Location(123, -45, 67);
    const FRotator Rotation(10, 33, -20);
    const FVector Vector(-5, 8, 2);
    EXPECT_TRUE(NearlyEqual(
        Carrier->TransformLocationThroughPortal(B, Carrier->TransformLocationThroughPortal(A, Location)),
        Location));
    EXPECT_TRUE(NearlyEqual(
        Carrier->TransformRotationThroughPortal(B, Carrier->TransformRotationThroughPortal(A, Rotation)),
        Rotation));
    EXPECT_TRUE(NearlyEqual(
        Carrier->TransformVectorThroughPortal(B, Carrier->TransformVectorThroughPortal(A, Vector)), Vector));

    // With scale 2 on A only, a location comes back at half its offset from A.
    Place({0, {2, 2, 2}}, {});
    // Going in, (123, -45, 67) is halved and turned to (-61.5, 22.5, 33.5) from B. Coming back,
    // B's scale of 1 divides by nothing and A's 2 is not multiplied in, which leaves (61.5, -22.5,
    // 33.5).
    const FVector Back =
        Carrier->TransformLocationThroughPortal(B, Carrier->TransformLocationThroughPortal(A, Location));
    EXPECT_TRUE(NearlyEqual(Back, Location * 0.5)) << Back.ToString();
}

TEST_F(PortalTransformTest, MissingTargetsGiveZeroAndLeaveTheCaptureAlone)
{
    Place({}, {});
    A->TargetPortal.Reset();
    // A carry without a target gives exact zero, not the input. A caller that moved an actor by
    // this result without checking the target would send it to the world origin.
    EXPECT_EQ(Carrier->TransformLocationThroughPortal(A, FVector(1, 2, 3)), FVector::ZeroVector);
    EXPECT_EQ(Carrier->TransformRotationThroughPortal(A, FRotator(1, 2, 3)), FRotator::ZeroRotator);
    EXPECT_EQ(Carrier->TransformVectorThroughPortal(nullptr, FVector(1, 2, 3)), FVector::ZeroVector);
    // This soft pointer has a path but no loaded object behind it, so it is not null and yet
    // resolves to nothing. Testing only for an empty path would miss the case.
    A->TargetPortal =
        TSoftObjectPtr<AQM_PortalActor>(FSoftObjectPath("/Game/Maps/Cave.Cave:PersistentLevel.Gone"));
    EXPECT_EQ(Carrier->TransformVectorThroughPortal(A, FVector(1, 2, 3)), FVector::ZeroVector);

    // Without a tracked portal, or with an unresolved target on the target's side, velocity is zero.
    EXPECT_EQ(Carrier->TransformVelocity(false, FVector(100, 0, 0)), FVector::ZeroVector);
    // The tracked portal is B, whose target A resolves, while A's own target is empty. Passing
    // true starts from A and finds nowhere to go; passing false starts from B and turns (100, 0,
    // 0) into (-100, 0, 0).
    Carrier->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(B);
    B->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(A);
    A->TargetPortal.Reset();
    EXPECT_EQ(Carrier->TransformVelocity(true, FVector(100, 0, 0)), FVector::ZeroVector);
    EXPECT_TRUE(NearlyEqual(Carrier->TransformVelocity(false, FVector(100, 0, 0)), FVector(-100, 0, 0)));

    USceneComponent* View = A->GetRootComponent();
    const FVector Before = A->SceneCaptureComponent->GetComponentLocation();
    // With no target the capture has to stay where it is. Using the zero that the carry functions
    // return would move it to the world origin instead.
    A->ComputePortalViewTransform(View);
    EXPECT_EQ(A->SceneCaptureComponent->GetComponentLocation(), Before);
    A->ComputePortalViewTransform(nullptr);
    EXPECT_EQ(A->SceneCaptureComponent->GetComponentLocation(), Before);
}

TEST_F(PortalTransformTest, ViewTransformPutsTheCaptureAtTheCamerasImage)
{
    Place({}, {90});
    AActor* Camera = W.World->SpawnActor<AActor>(FVector(100, 50, 20), FRotator(10, 180, 0));
    // A plain actor has no root component, so the location given to SpawnActor has nothing to hold
    // it. The root is added first, and the placement is then set again.
    Camera->SetRootComponent(NewObject<USceneComponent>(Camera, nullptr, FName("View")));
    Camera->GetRootComponent()->RegisterComponent();
    Camera->SetActorLocationAndRotation(FVector(100, 50, 20), FRotator(10, 180, 0));

    A->ComputePortalViewTransform(Camera->GetRootComponent());
    const USceneCaptureComponent2D* Capture = A->SceneCaptureComponent;
    // The camera's offset (100, 50, 20) turns to (-100, -50, 20), and B's yaw of 90 makes that
    // (50, -100, 20) from B. Its yaw goes 180 + 180 + 90 = 450, which is 90, and the pitch is
    // kept.
    EXPECT_TRUE(NearlyEqual(Capture->GetComponentLocation(), FVector(1050, -100, 20)))
        << Capture->GetComponentLocation().ToString();
    EXPECT_TRUE(NearlyEqual(Capture->GetComponentRotation(), FRotator(10, 90, 0)))
        << Capture->GetComponentRotation().ToString();
}

TEST_F(PortalTransformTest, CarriesFollowAPortalThatMovesTurnsRescalesOrIsRetargeted)
{
    Place({}, {});
    AQM_PortalActor* C = W.Portal(FVector(0, 5000, 0), 0);
    struct FStep
    {
        const char* Name;
        std::function<void()> Change;
        FVector In;
        FVector Out;
    };
    // The steps build on one another, so their order matters: once B stands at 2000 and is turned,
    // both stay so in the rows that follow. With A at scale 2, an input of 200 counts as 100; with
    // A raised to z 100, the input is raised too and the offset stays the same. The last row
    // leaves B for C at (0, 5000, 0), which has no yaw.
    const FStep Steps[] = {
        {"as placed", [] {}, {100, 0, 0}, {900, 0, 0}},
        {"B moved", [&] { B->SetActorLocation(FVector(2000, 0, 0)); }, {100, 0, 0}, {1900, 0, 0}},
        {"B turned", [&] { B->SetActorRotation(FRotator(0, 90, 0)); }, {100, 0, 0}, {2000, -100, 0}},
        {"A rescaled", [&] { A->SetActorScale3D(FVector(2, 2, 2)); }, {200, 0, 0}, {2000, -100, 0}},
        {"A moved", [&] { A->SetActorLocation(FVector(0, 0, 100)); }, {200, 0, 100}, {2000, -100, 0}},
        {"A retargeted",
         [&] { A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(C); },
         {200, 0, 100},
         {-100, 5000, 0}},
    };
    for (const FStep& Step : Steps)
    {
        // The same pair is changed and carried through again at once, so anything remembered from
        // the step before without noticing the change would show as a wrong location.
        Step.Change();
        const FVector Out = Carrier->TransformLocationThroughPortal(A, Step.In);
        EXPECT_TRUE(NearlyEqual(Out, Step.Out)) << Step.Name << ": " << Out.ToString();
    }

    // Rotations and vectors see the turn of B at the next call too.
    A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(B);
    EXPECT_TRUE(
        NearlyEqual(Carrier->TransformRotationThroughPortal(A, FRotator(20, 180, 0)), FRotator(20, 90, 0)));
    EXPECT_TRUE(
        NearlyEqual(Carrier->TransformVectorThroughPortal(A, FVector(-300, 0, 50)), FVector(0, 300, 50)));
    // Turning B back takes 90 off the carried yaw, 180 + 180 = 360, which is 0. A still has scale
    // 2 and its raised position here, and neither affects rotations or vectors.
    B->SetActorRotation(FRotator(0, 0, 0));
    EXPECT_TRUE(
        NearlyEqual(Carrier->TransformRotationThroughPortal(A, FRotator(20, 180, 0)), FRotator(20, 0, 0)));
    EXPECT_TRUE(
        NearlyEqual(Carrier->TransformVectorThroughPortal(A, FVector(-300, 0, 50)), FVector(300, 0, 50)));
}

// A rotator carried through a turn about the vertical alone skips the quaternion round trip where the
// round trip gives the same angles. Over pairs whose turn is and is not such a turn, and rotators at,
// near and beyond the round trip's singular pitches and the yaw and roll seams at +-180, the result
// must be the round trip's up to rounding, as plain numbers: the same pitch, yaw and roll ranges.
TEST_F(PortalTransformTest, RotatorCarriesAgreeWithTheQuaternionRoundTrip)
{
    // The yaw-only pairs give a plain turn of 180 - A's yaw + B's yaw, for example 180 - 30 - 135
    // = 15. The tilted, nearly flat and mirrored ones are there so that the shortcut is not taken
    // where it would give other angles.
    const std::pair<FPose, FPose> Pairs[] = {
        {{}, {}},
        {{}, {90}},
        {{30}, {-135}},
        {{0.3}, {-17.25}},
        {{0, {2, 2, 2}}, {0, {5, 5, 5}}},
        {{0, Unit, {90, 0, 0}}, {}},
        {{0, Unit, {0, 0, 89.99}}, {45}},
        {{0, Unit, {0, 0, 90}}, {}},
        {{30, {0.00005, 1, 1}}, {}},
        {{0, {-1, 1, 1}}, {}},
        {{0, {1, -1, 1}}, {60}},
        {{0, {1, 1, -1}}, {}},
        {{20, {-2, 0.5, 3}}, {10}},
    };
    // Angles outside the usual ranges count too: a pitch of 120 or a yaw of 540 must come out in
    // the form the quaternion gives, not merely with 360 taken off. NaN and infinity check that
    // bad numbers spread to the same angles on both ways.
    const FRotator Rotators[] = {
        {0, 0, 0},
        {30, 45, 10},
        {20, 180, 0},
        {-45, -170, 179.5},
        {10, 0, 180},
        {10, 0, -180},
        {0, -180, 180},
        {5, 90, 0},
        {0, -90, 0},
        {1e-13, -1e-13, 1e-13},
        {88.999, 10, 20},
        {-89, 170, -170},
        {89.5, 30, 40},
        {-89.95, 30, 40},
        {89.99, -100, 5},
        {90, 10, 20},
        {-90, 10, 20},
        {120, 30, 10},
        {-100, 30, 10},
        {10, 359, -359},
        {10, 360, -360},
        {10, 540, -1000},
        {30, 400, -500.25},
        {-0.0, -0.0, -0.0},
        {0, -179.99999999999997, -179.99999999999997},
        {0, 179.99999999999997, 179.99999999999997},
        {10, std::numeric_limits<double>::quiet_NaN(), 0},
        {10, 0, std::numeric_limits<double>::infinity()},
    };
    // Equal up to rounding as plain numbers (never modulo 360), or both NaN.
    auto Agree = [](double X, double Y)
    { return FMath::Abs(X - Y) <= 1e-9 || (std::isnan(X) && std::isnan(Y)); };
    // Yaw and roll include 180 but not -180, so a half turn has a single spelling. Pitch includes
    // both ends.
    auto InRange = [](const FRotator& R)
    {
        return R.Pitch >= -90.0 && R.Pitch <= 90.0 && R.Yaw > -180.0 && R.Yaw <= 180.0 && R.Roll > -180.0 &&
               R.Roll <= 180.0;
    };
    for (const auto& [PoseA, PoseB] : Pairs)
    {
        Place(PoseA, PoseB);
        // Fetched again for each pair, since Place has just made new portals. TurnYaw is what the
        // carry adds to a rotator's yaw when the turn is about the vertical alone.
        const FQM_PortalCarryCache& Carry = QM::PortalMath::PairCarry(*A, *B);
        // And rotators whose carried yaw, or whose roll, lies within a few units in the last place
        // (2^-45 near 180) of the seam at +-180.
        std::vector<FRotator> Inputs(std::begin(Rotators), std::end(Rotators));
        // Seventeen offsets, from eight units below the seam through the seam itself to eight
        // above. With a TurnYaw of 90 the first input's yaw is 90 + Off, which is carried to 180 +
        // Off and has to wrap to the negative side only once it is past 180.
        for (int32 Step = -8; Step <= 8; ++Step)
        {
            const double Off = Step * 0x1p-45;
            Inputs.push_back(FRotator(40, 180 - Carry.TurnYaw + Off, 10));
            Inputs.push_back(FRotator(-20, -180 - Carry.TurnYaw + Off, 180 + Off));
            Inputs.push_back(FRotator(-70, 10, -180 + Off));
        }
        for (const FRotator& In : Inputs)
        {
            const FRotator Out = Carrier->TransformRotationThroughPortal(A, In);
            // The reference result always goes through the quaternion, while the call above may
            // take the shortcut. Both start from the same rotator and the same pair.
            const FRotator RoundTrip = QM::PortalMath::CarryRotation(Carry, In.Quaternion());
            // ContainsNaN is also true for infinity, so both non-finite rows skip the range check.
            // They are still held to the comparison below, where NaN agrees only with NaN.
            EXPECT_TRUE(In.ContainsNaN() || InRange(Out)) << In.ToString() << " -> " << Out.ToString();
            // Compared angle by angle: 180 against -180 is the same direction but differs by 360
            // and fails, so callers that compare or blend the plain numbers see no jump.
            EXPECT_TRUE(Agree(Out.Pitch, RoundTrip.Pitch) && Agree(Out.Yaw, RoundTrip.Yaw) &&
                        Agree(Out.Roll, RoundTrip.Roll))
                << In.ToString() << " through A yaw " << PoseA.Yaw << ", B yaw " << PoseB.Yaw << ": "
                << Out.ToString() << " against " << RoundTrip.ToString();
        }
    }

    // The next carry after a turn or a rescale of either portal follows it, into a mirroring scale
    // (no turn about the vertical alone) and back.
    Place({}, {});
    const FRotator In(10, 20, 30);
    EXPECT_TRUE(NearlyEqual(Carrier->TransformRotationThroughPortal(A, In), FRotator(10, -160, 30)));
    // The yaw goes from 20 + 180 = 200, which is -160, to 20 + 180 + 90 = 290, which is -70; pitch
    // and roll stay as they were.
    B->SetActorRotation(FRotator(0, 90, 0));
    EXPECT_TRUE(NearlyEqual(Carrier->TransformRotationThroughPortal(A, In), FRotator(10, -70, 30)));
    B->SetActorRotation(FRotator(0, 0, 0));
    // Mirroring A on Z changes all three angles, so merely adding to the yaw would be wrong here.
    // A choice of the short way kept from the call before would give (10, -160, 30).
    A->SetActorScale3D(FVector(1, 1, -1));
    EXPECT_TRUE(NearlyEqual(Carrier->TransformRotationThroughPortal(A, In), FRotator(-10, 160, -150)));
    // A positive uniform scale brings back the plain half turn, so the result equals the first one
    // and nothing of the mirrored state may remain.
    A->SetActorScale3D(FVector(2, 2, 2));
    EXPECT_TRUE(NearlyEqual(Carrier->TransformRotationThroughPortal(A, In), FRotator(10, -160, 30)));
}
