#pragma once
// UPrimitiveComponent: a scene component with a collision shape, collision settings, overlap
// bookkeeping and events, render flags and a simple simulated body.
//   Box->SetCollisionProfileName(TEXT("OverlapAllDynamic"));
//   Box->OnComponentBeginOverlap.AddDynamic(this, &AMine::OnBoxBeginOverlap);   // bound by name
// Overlap events fire synchronously on both components; a callback may move or destroy anything.

#include "Collision/CollisionShape.h"
#include "Components/SceneComponent.h"
#include "HitResult.h"
#include "UObject/DynamicDelegate.h"

class UMaterialInterface;
class FCollisionScene;

/** One overlapping component (weak: a destroyed one never shows up). */
struct FOverlapInfo
{
    TWeakObjectPtr<UPrimitiveComponent> OverlapComponent;
    int32 Item = INDEX_NONE;
    /** This side was told of the begin, so it will be told of the end: each side sees begin/end alternate. */
    bool bNotified = false;
    friend bool operator==(const FOverlapInfo& A, const FOverlapInfo& B)
    {
        return A.OverlapComponent == B.OverlapComponent;
    }
};

using FComponentBeginOverlapSignature =
    TSparseDynamicMulticastDelegate<UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32, bool,
                                    FHitResult>;
using FComponentEndOverlapSignature =
    TSparseDynamicMulticastDelegate<UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32>;

class UPrimitiveComponent : public USceneComponent
{
    DECLARE_CLASS(UPrimitiveComponent, USceneComponent)
public:
    UPrimitiveComponent();

    // --- Collision settings (each change updates overlaps when registered) ---
    void SetCollisionEnabled(ECollisionEnabled::Type NewType);
    ECollisionEnabled::Type GetCollisionEnabled() const { return CollisionEnabled; }
    bool IsCollisionEnabled() const { return CollisionEnabled != ECollisionEnabled::NoCollision; }
    bool IsQueryCollisionEnabled() const { return CollisionEnabledHasQuery(CollisionEnabled); }
    void SetCollisionObjectType(ECollisionChannel Channel);
    ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
    /** Sets one response; the profile becomes "Custom". */
    void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
    void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
    void SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses);
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const
    {
        return Responses.GetResponse(Channel);
    }
    const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return Responses; }
    /** Applies a named profile (enabled mode, object type, responses); "Custom" keeps the current settings
     *  and an unknown name changes nothing (it is reported on stderr). */
    void SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps = true);
    FName GetCollisionProfileName() const { return CollisionProfileName; }
    void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents);
    bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }
    bool bUseDefaultCollision = false;

    // --- Shape ---
    /** The collision solid in component space with the world scale baked in; a line means "no shape". */
    virtual FCollisionShape GetCollisionShape(float Inflation = 0.0f) const;
    /** Where the shape sits in the world: rotation and translation only (scale is in the shape). */
    virtual FTransform GetCollisionShapeTransform() const;

    // --- Overlaps ---
    const TArray<FOverlapInfo>& GetOverlapInfos() const { return OverlappingComponents; }
    /** Replaces OutComponents with the live overlapping components. */
    void GetOverlappingComponents(TArray<UPrimitiveComponent*>& OutComponents) const;
    /** Replaces OutActors with the unique owners of the overlapping components, of ClassFilter if given. */
    void GetOverlappingActors(TArray<AActor*>& OutActors, TSubclassOf<AActor> ClassFilter = nullptr) const;
    bool IsOverlappingActor(const AActor* Other) const;
    bool IsOverlappingComponent(const UPrimitiveComponent* Other) const;
    /** Recomputes this component's overlaps (and its descendants'), raising begin/end events when
     * bDoNotifies. */
    void UpdateOverlaps(bool bDoNotifies = true);
    /** The overlap test of two components as the world applies it (settings, ignore lists, exact shapes). */
    static bool ComponentsShouldOverlap(const UPrimitiveComponent* A, const UPrimitiveComponent* B);
    /** The settings part of the test, without shapes. */
    static bool CanOverlapBySettings(const UPrimitiveComponent* A, const UPrimitiveComponent* B);
    FComponentBeginOverlapSignature OnComponentBeginOverlap;
    FComponentEndOverlapSignature OnComponentEndOverlap;

    // --- Ignore-when-moving lists (both sides are checked) ---
    void IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore);
    void IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore);
    TArray<AActor*> GetMoveIgnoreActors() const;
    TArray<UPrimitiveComponent*> GetMoveIgnoreComponents() const;
    void ClearMoveIgnoreActors();
    void ClearMoveIgnoreComponents();
    bool IsIgnoringWhenMoving(const UPrimitiveComponent* Other) const;

    // --- Rendering ---
    FLightingChannels LightingChannels;
    void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2);
    bool CastShadow = true;
    bool bCastDynamicShadow = true;
    bool bCastStaticShadow = true;
    bool bCastContactShadow = true;
    bool bCastCinematicShadow = false;
    bool bCastDistanceFieldIndirectShadow = false;
    bool bAffectDynamicIndirectLighting = true;
    bool bAffectDistanceFieldLighting = true;
    bool bVisibleInReflectionCaptures = true;
    bool bVisibleInRealTimeSkyCaptures = true;
    bool bVisibleInRayTracing = true;
    bool bReceivesDecals = true;
    bool bReceiveMobileCSMShadows = true;
    bool bHiddenInSceneCapture = false;
    void SetHiddenInSceneCapture(bool bValue) { bHiddenInSceneCapture = bValue; }
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    void SetOwnerNoSee(bool bNewOwnerNoSee) { bOwnerNoSee = bNewOwnerNoSee; }
    void SetOnlyOwnerSee(bool bNewOnlyOwnerSee) { bOnlyOwnerSee = bNewOnlyOwnerSee; }
    void SetCastShadow(bool bNewCastShadow) { CastShadow = bNewCastShadow; }
    /** World time of the last frame a view drew this primitive; set by the renderer. */
    float LastRenderTime = -1000.0f;
    float LastRenderTimeOnScreen = -1000.0f;
    /** True when LastRenderTime is within Tolerance of the world time. */
    bool WasRecentlyRendered(float Tolerance = 0.2f) const;
    virtual int32 GetNumMaterials() const { return 0; }
    virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const;
    virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);

    // --- Simulated body: while simulating, the world moves the component by its velocity every frame ---
    FVector GetPhysicsLinearVelocity(FName /*BoneName*/ = NAME_None) const { return LinearVelocity; }
    void SetPhysicsLinearVelocity(const FVector& NewVel, bool bAddToCurrent = false,
                                  FName BoneName = NAME_None);
    void SetSimulatePhysics(bool bSimulate);
    bool IsSimulatingPhysics(FName /*BoneName*/ = NAME_None) const { return bSimulatePhysics; }
    /** Adds gravity (world Z, -980 units/s^2) to a simulated body; off by default to keep moves exact. */
    bool bEnableGravity = false;
    /** Continuous collision detection for fast bodies; the simulated bodies here move in small steps
     *  anyway, so the flag is kept for content and has no further effect. */
    bool bUseCCD = false;
    void SetUseCCD(bool bInUseCCD, FName /*BoneName*/ = NAME_None) { bUseCCD = bInUseCCD; }

    void BeginDestroy() override;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags, ETeleportType Teleport) override;
    void OnVisibilityFlagsChanged() override;
    void UpdateOverlapsAfterMove() override;
    /** Shape subclasses call this after a size change. */
    void OnShapeChanged(bool bUpdateOverlaps);
    bool bGenerateOverlapEvents = true;

private:
    friend class FCollisionScene;
    void CollisionSettingsChanged(bool bUpdateOverlaps);
    void UpdateOverlapsSelf(bool bDoNotifies);
    void ClearOverlaps(bool bDoNotifies);
    static void BeginPair(UPrimitiveComponent* A, UPrimitiveComponent* B, bool bDoNotifies);
    static void EndPair(UPrimitiveComponent* A, UPrimitiveComponent* B, bool bDoNotifies);
    FOverlapInfo* FindOverlap(const UPrimitiveComponent* Other);
    FCollisionScene* GetScene() const;

    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldDynamic;
    FCollisionResponseContainer Responses;
    FName CollisionProfileName;
    TArray<FOverlapInfo> OverlappingComponents;
    TArray<TWeakObjectPtr<AActor>> MoveIgnoreActors;
    TArray<TWeakObjectPtr<UPrimitiveComponent>> MoveIgnoreComponents;
    FVector LinearVelocity = FVector::ZeroVector;
    bool bSimulatePhysics = false;
    int32 CollisionSceneIndex = INDEX_NONE; // slot in the world's collision scene while registered there
};
