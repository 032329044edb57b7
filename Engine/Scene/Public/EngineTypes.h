#pragma once
// Small engine enums and structs shared by worlds, actors and components: end-play reasons, network
// roles and modes, teleport kinds, mobility, collision channels and responses, attachment rules.

#include "CoreMinimal.h"

class AActor;
class UPrimitiveComponent;

namespace EEndPlayReason
{
enum Type : uint8
{
    Destroyed,        // AActor::Destroy / UWorld::DestroyActor
    LevelTransition,  // a map change
    EndPlayInEditor,  // a play-in-editor world ends
    RemovedFromWorld, // the actor's level was removed from the world (hidden or unloaded)
    Quit              // the world ends (game exit)
};
} // namespace EEndPlayReason

enum ENetRole : uint8
{
    ROLE_None,
    ROLE_SimulatedProxy,
    ROLE_AutonomousProxy,
    ROLE_Authority,
    ROLE_MAX
};

enum ENetMode : uint8
{
    NM_Standalone,
    NM_DedicatedServer,
    NM_ListenServer,
    NM_Client,
    NM_MAX
};

/** How a move treats simulated bodies; our bodies keep their velocity for every kind. */
enum class ETeleportType : uint8
{
    None,
    TeleportPhysics,
    ResetPhysics
};

namespace EComponentMobility
{
enum Type : uint8
{
    Static,
    Stationary,
    Movable
};
} // namespace EComponentMobility

/** Why a component's world transform changed (passed to TransformUpdated). */
enum class EUpdateTransformFlags : int32
{
    None = 0,
    SkipPhysicsUpdate = 1 << 0,
    PropagateFromParent = 1 << 1, // the change came from a parent's move
    OnlyUpdateIfUsingSocket = 1 << 2,
};
inline EUpdateTransformFlags operator|(EUpdateTransformFlags A, EUpdateTransformFlags B)
{
    return EUpdateTransformFlags(int32(A) | int32(B));
}
inline bool HasFlag(EUpdateTransformFlags Flags, EUpdateTransformFlags Test)
{
    return (int32(Flags) & int32(Test)) != 0;
}

enum ELevelTick
{
    LEVELTICK_TimeOnly,
    LEVELTICK_ViewportsOnly,
    LEVELTICK_All,
    LEVELTICK_PauseTick
};

namespace ECollisionEnabled
{
enum Type : uint8
{
    NoCollision,
    QueryOnly,
    PhysicsOnly,
    QueryAndPhysics
};
} // namespace ECollisionEnabled
/** True for the modes that take part in overlaps and traces. */
inline bool CollisionEnabledHasQuery(ECollisionEnabled::Type Mode)
{
    return Mode == ECollisionEnabled::QueryOnly || Mode == ECollisionEnabled::QueryAndPhysics;
}

enum ECollisionChannel : uint8
{
    ECC_WorldStatic,
    ECC_WorldDynamic,
    ECC_Pawn,
    ECC_Visibility,
    ECC_Camera,
    ECC_PhysicsBody,
    ECC_Vehicle,
    ECC_Destructible,
    ECC_GameTraceChannel1,
    ECC_GameTraceChannel2,
    ECC_GameTraceChannel3,
    ECC_GameTraceChannel4,
    ECC_MAX
};

/** Trace types of the Blueprint trace functions; TraceTypeQuery1 is Visibility, 2 is Camera, then the game
 *  trace channels. */
enum ETraceTypeQuery : uint8
{
    TraceTypeQuery1,
    TraceTypeQuery2,
    TraceTypeQuery3,
    TraceTypeQuery4,
    TraceTypeQuery5,
    TraceTypeQuery6,
    TraceTypeQuery_MAX
};
/** The collision channel a trace type stands for. */
ECollisionChannel ConvertToCollisionChannel(ETraceTypeQuery TraceType);

enum ECollisionResponse : uint8
{
    ECR_Ignore,
    ECR_Overlap,
    ECR_Block,
    ECR_MAX
};

/** One response per channel. */
struct FCollisionResponseContainer
{
    ECollisionResponse Responses[ECC_MAX];

    explicit FCollisionResponseContainer(ECollisionResponse Default = ECR_Block) { SetAllChannels(Default); }
    ECollisionResponse GetResponse(ECollisionChannel Channel) const { return Responses[Channel]; }
    void SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
    {
        Responses[Channel] = Response;
    }
    void SetAllChannels(ECollisionResponse Response)
    {
        for (ECollisionResponse& R : Responses)
            R = Response;
    }
    friend bool operator==(const FCollisionResponseContainer& A, const FCollisionResponseContainer& B)
    {
        for (int32 I = 0; I < ECC_MAX; ++I)
        {
            if (A.Responses[I] != B.Responses[I])
                return false;
        }
        return true;
    }
};

enum class EAttachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
    SnapToTarget
};

struct FAttachmentTransformRules
{
    EAttachmentRule LocationRule;
    EAttachmentRule RotationRule;
    EAttachmentRule ScaleRule;
    bool bWeldSimulatedBodies;

    FAttachmentTransformRules(EAttachmentRule InRule, bool bInWeldSimulatedBodies)
        : LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule),
          bWeldSimulatedBodies(bInWeldSimulatedBodies)
    {
    }
    FAttachmentTransformRules(EAttachmentRule InLocation, EAttachmentRule InRotation, EAttachmentRule InScale,
                              bool bInWeldSimulatedBodies)
        : LocationRule(InLocation), RotationRule(InRotation), ScaleRule(InScale),
          bWeldSimulatedBodies(bInWeldSimulatedBodies)
    {
    }

    static const FAttachmentTransformRules KeepRelativeTransform;
    static const FAttachmentTransformRules KeepWorldTransform;
    static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
    static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

enum class EDetachmentRule : uint8
{
    KeepRelative,
    KeepWorld
};

struct FDetachmentTransformRules
{
    EDetachmentRule LocationRule;
    EDetachmentRule RotationRule;
    EDetachmentRule ScaleRule;
    bool bCallModify;

    FDetachmentTransformRules(EDetachmentRule InRule, bool bInCallModify)
        : LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bCallModify(bInCallModify)
    {
    }

    static const FDetachmentTransformRules KeepRelativeTransform;
    static const FDetachmentTransformRules KeepWorldTransform;
};

/** Which dynamic lights affect a primitive (and which primitives a light affects). */
struct FLightingChannels
{
    bool bChannel0 = true;
    bool bChannel1 = false;
    bool bChannel2 = false;

    friend bool operator==(const FLightingChannels& A, const FLightingChannels& B)
    {
        return A.bChannel0 == B.bChannel0 && A.bChannel1 == B.bChannel1 && A.bChannel2 == B.bChannel2;
    }
};
