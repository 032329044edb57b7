/*
 * Holds the fixed table of named collision profiles and finds entries in it by name. The table is
 * built on the first call to All, which Find also goes through, and stays unchanged afterwards.
 */
#include "CollisionProfile.h"

namespace
{
// Starts from one response for all channels and then applies the exceptions. "Pawn", for example,
// blocks every channel except ECC_Visibility, which it ignores.
FCollisionProfileTemplate
Make(const char* Name, ECollisionEnabled::Type Enabled, ECollisionChannel ObjectType,
     ECollisionResponse Default,
     std::initializer_list<std::pair<ECollisionChannel, ECollisionResponse>> Exceptions = {})
{
    FCollisionProfileTemplate Profile;
    Profile.Name = FName(Name);
    Profile.CollisionEnabled = Enabled;
    Profile.ObjectType = ObjectType;
    // Has to come before the loop, or it would overwrite the exceptions.
    Profile.Responses.SetAllChannels(Default);
    for (const auto& [Channel, Response] : Exceptions)
        Profile.Responses.SetResponse(Channel, Response);
    return Profile;
}

// Names should stay unique, because Find returns the first match and a later duplicate could not
// be reached.
TArray<FCollisionProfileTemplate> BuildProfiles()
{
    using namespace ECollisionEnabled;
    return {
        Make("NoCollision", NoCollision, ECC_WorldStatic, ECR_Ignore),
        Make("BlockAll", QueryAndPhysics, ECC_WorldStatic, ECR_Block),
        Make("OverlapAll", QueryOnly, ECC_WorldStatic, ECR_Overlap),
        Make("BlockAllDynamic", QueryAndPhysics, ECC_WorldDynamic, ECR_Block),
        Make("OverlapAllDynamic", QueryOnly, ECC_WorldDynamic, ECR_Overlap),
        Make("IgnoreOnlyPawn", QueryOnly, ECC_WorldDynamic, ECR_Block,
             {{ECC_Pawn, ECR_Ignore}, {ECC_Vehicle, ECR_Ignore}}),
        Make("OverlapOnlyPawn", QueryOnly, ECC_WorldDynamic, ECR_Ignore,
             {{ECC_Pawn, ECR_Overlap}, {ECC_Vehicle, ECR_Overlap}, {ECC_Camera, ECR_Overlap}}),
        Make("Pawn", QueryAndPhysics, ECC_Pawn, ECR_Block, {{ECC_Visibility, ECR_Ignore}}),
        Make("Spectator", QueryOnly, ECC_Pawn, ECR_Ignore, {{ECC_WorldStatic, ECR_Block}}),
        Make("CharacterMesh", QueryOnly, ECC_Pawn, ECR_Block,
             {{ECC_Pawn, ECR_Ignore}, {ECC_Vehicle, ECR_Ignore}}),
        Make("PhysicsActor", QueryAndPhysics, ECC_PhysicsBody, ECR_Block),
        Make("Trigger", QueryOnly, ECC_WorldDynamic, ECR_Overlap, {{ECC_Visibility, ECR_Ignore}}),
        Make("InvisibleWall", QueryAndPhysics, ECC_WorldStatic, ECR_Block, {{ECC_Visibility, ECR_Ignore}}),
        Make("InvisibleWallDynamic", QueryAndPhysics, ECC_WorldDynamic, ECR_Block,
             {{ECC_Visibility, ECR_Ignore}}),
    };
}
} // namespace

namespace QM::CollisionProfile
{
const TArray<FCollisionProfileTemplate>& All()
{
    // A function-local static is initialised once, on first use, so other static initialisers may
    // call this whatever their order.
    static const TArray<FCollisionProfileTemplate> Profiles = BuildProfiles();
    return Profiles;
}

// Returns null for an unknown name. Otherwise the pointer leads into the static table, so callers
// may keep it but do not own it.
const FCollisionProfileTemplate* Find(FName Name)
{
    return All().FindByPredicate([Name](const FCollisionProfileTemplate& P) { return P.Name == Name; });
}
} // namespace QM::CollisionProfile
