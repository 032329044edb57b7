#pragma once
// The demo map "Hall": a player start, a pair of portals within the hall, a portal leading into the
// streamed level "Cave" with the level's stream manager, and a hub with short streaming
// delays. The level asset "/Game/Maps/Cave" holds the cave's portal, its level bounds and its lights.
//
//   HallPortalA (600, 400) faces -X and leads to HallPortalB (-600, 400), facing +Y; the game pushes a
//   crate from (200, 400) through them. The player starts at (0, 0) facing CaveEntrance (1000, 0),
//   which faces the start; the cave stands at (5000, 0), where CaveExit faces +X.

#include "CoreMinimal.h"

class UClass;
class UWorld;

namespace QM::Demo
{
constexpr const char* MapName = "Hall";
constexpr const char* CaveLevel = "/Game/Maps/Cave.Cave";
const FVector CaveOrigin(5000.0, 0.0, 0.0);
const FVector PlayerStart(0.0, 0.0, 100.0);

/** The player's character: content deriving from the engine's character, with a camera on a spring
 *  arm, a skeletal mesh and the portal network component (which the plug-in never adds itself). */
UClass* PortalCharacterClass();

/** Places the hall's actors in World (before play); runs for every machine's world. PlayerClass, when
 *  given, is the hub's player component class (content reporting the traveller's events). */
void BuildHall(UWorld* World, UClass* PlayerClass = nullptr);
/** Registers the cave's level asset; the game does it once at start-up. */
void RegisterCaveLevel();
} // namespace QM::Demo
