#pragma once
// The demo map "Hall": a player start, a pair of portals within the hall, a portal leading into the
// streamed level "Cave" with the level's stream manager, and a hub with short streaming
// delays. The level asset "/Game/Maps/Cave" holds the cave's portal, its level bounds and its lights.
//
//   HallPortalA (600, 400) faces -X and leads to HallPortalB (-600, 400), facing +Y; the game pushes a
//   crate from (200, 400) through them. The player starts at (0, 0) facing CaveEntrance (1000, 0),
//   which faces the start; the cave stands at (5000, 0) turned a quarter to the left, so that CaveExit faces
//   +Y and a crossing turns the traveller's velocity and view.

#include "CoreMinimal.h"

class UClass;
class UWorld;

namespace QM::Demo
{
constexpr const char* MapName = "Hall";
constexpr const char* CaveLevel = "/Game/Maps/Cave.Cave";
const FVector CaveOrigin(5000.0, 0.0, 0.0);
const FRotator CaveRotation(0.0, 90.0, 0.0);
const FVector PlayerStart(0.0, 0.0, 100.0);
/** West of this the player is farther than every portal's capture distance from each of them. */
const FVector FarFromPortals(-2200.0, 0.0, 100.0);

/** The player's character: content deriving from the engine's character, with a camera on a spring
 *  arm, a skeletal mesh and the portal network component (which the plug-in never adds itself). */
UClass* PortalCharacterClass();

/** Content classes that the game puts in the hall in place of the plug-in's own; null keeps those. */
struct FHallContent
{
    UClass* PlayerClass = nullptr;  // the hub's player component class
    UClass* CameraClass = nullptr;  // the hub's camera component class
    UClass* ManagerClass = nullptr; // the cave's level stream manager
};

/** Places the hall's actors in World (before play); runs for every machine's world. */
void BuildHall(UWorld* World, const FHallContent& Content = FHallContent());
/** Registers the cave's level asset; the game does it at start-up. With bLateLamp, the cave's lamp
 *  switches its light on only when it begins play, once the level has been put on its channel. */
void RegisterCaveLevel(bool bLateLamp = false);
} // namespace QM::Demo
