#pragma once
// A playing standalone world for the player and camera components: portal A at (1000, 0, 100) facing
// the origin (yaw 180) paired with B at (0, 5000, 100) facing +Y (yaw 90), and player 0 as a
// third-person character (a 300-unit spring arm aiming along the control rotation, the camera at its
// socket, a skeletal mesh asset) standing at (500, 0, 100) looking along +X.
//   FPlayerWorld P;               // one frame run: the portals added the player and camera components
//   P.Walk(40);                   // forty frames of walking along the view
//   EXPECT_THAT(P.Events, ...);   // recorded Blueprint events and delegate broadcasts, in order
// The hub's classes are recording content classes; Bind() binds every delegate to a recorder.

#include "Camera/CameraComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/SpringArmComponent.h"
#include "PortalWorld.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalPlayerComponent.h"

class USkeletalMesh;

/** The player's pawn: capsule, mesh with an asset, a spring arm on the capsule, the camera at its end. */
class AQM_TestPlayerCharacter : public ACharacter
{
    DECLARE_CLASS(AQM_TestPlayerCharacter, ACharacter)
public:
    AQM_TestPlayerCharacter();
    USpringArmComponent* Arm = nullptr;
    UCameraComponent* Camera = nullptr;
};

/** The skeletal mesh asset every test character wears. */
USkeletalMesh* TestCharacterMeshAsset();
/** Content player component that records its events and offers functions for its delegates. */
UClass* RecordingPlayerClass();
/** Content camera component that records TeleportCallBack and offers functions for its delegates. */
UClass* RecordingCameraClass();

struct FPlayerWorld
{
    static constexpr double PortalHeight = 100.0;

    /** Setup runs before play, with the portals placed and the hub's classes set. */
    template <typename FSetup>
    explicit FPlayerWorld(FSetup Setup)
    {
        Construct();
        Setup(*this);
        Start();
    }
    FPlayerWorld() : FPlayerWorld([](FPlayerWorld&) {}) {}
    ~FPlayerWorld();

    /** Binds the delegates of both components to their recorders. */
    void Bind();
    /** Frames of walking along the control rotation's forward vector (full speed: 10 units a frame of
     *  1/60 s). */
    void Walk(int32 Frames, float DeltaSeconds = 1.0f / 60.0f);
    /** Walks frame by frame until Done() holds; false when it still does not after MaxFrames. */
    template <typename FDone>
    bool WalkUntil(FDone Done, int32 MaxFrames = 240, float DeltaSeconds = 1.0f / 60.0f)
    {
        for (int32 I = 0; I < MaxFrames && !Done(); ++I)
            Walk(1, DeltaSeconds);
        return Done();
    }
    /** The socket at the end of the character's spring arm, where the joined camera stands. */
    FVector ArmSocket() const;
    APlayerCameraManager* CameraManager() const;
    /** Puts the character at Location and aims the view along Yaw, settling the rig with one frame. */
    void Place(const FVector& Location, double Yaw);

    FPortalWorld W;
    AQM_PortalActor* A = nullptr;
    AQM_PortalActor* B = nullptr;
    APlayerController* PC = nullptr;
    AQM_TestPlayerCharacter* Character = nullptr;
    UQM_PortalPlayerComponent* Player = nullptr;
    UQM_PortalCameraManagerComponent* Camera = nullptr;
    TArray<FString> Events;

private:
    void Construct();
    void Start();
};
