#pragma once
// A listen server with its host and two clients in one line, and a character whose recorder component
// has one RPC of each kind, recording the calls its bodies receive on each machine.
//   FNetTestGame G;                                        // started, clients' characters replicated
//   G.OwnCharacter(0)->Recorder->ServerHit(7, G.Marker(G.Client(0)));
//   G.Tick();                                              // the server's copy has recorded the call

#include "Gameplay.h"
#include "NetGame.h"
#include "World.h"

#include <gtest/gtest.h>

/** One call an RPC body received: the function, its number and its object parameter as it arrived. */
struct FNetRecordedCall
{
    FName Function;
    int32 Value = 0;
    UObject* Object = nullptr; // compared only, never dereferenced
};

class UNetTestRecorder : public UActorComponent
{
    DECLARE_CLASS(UNetTestRecorder, UActorComponent)
public:
    UNetTestRecorder();

    // Calling one sends it; its body (below) runs where its kind says.
    void ServerHit(int32 Value, AActor* Target);
    void ClientHit(int32 Value, UObject* Target);
    void MulticastHit(int32 Value);

    void ServerHitBody(int32 Value, AActor* Target);
    void ClientHitBody(int32 Value, UObject* Target);
    void MulticastHitBody(int32 Value);

    TArray<FNetRecordedCall> Calls;
};

class ANetTestCharacter : public ACharacter
{
    DECLARE_CLASS(ANetTestCharacter, ACharacter)
public:
    ANetTestCharacter();
    UNetTestRecorder* Recorder = nullptr;
};

struct FNetTestGame
{
    static constexpr float FrameTime = 1.0f / 60.0f;

    /** Places a player start at the origin, a game mode spawning ANetTestCharacter and a placed actor
     *  "Marker" at (500, 0, 0); starts a listen (or dedicated) server, adds the clients, runs one frame. */
    explicit FNetTestGame(int32 NumClients = 2, bool bDedicated = false);

    void Tick(int32 Frames = 1);
    UWorld* Server() const { return Game.GetServerWorld(); }
    UWorld* Client(int32 ClientIndex) const { return Game.GetClientWorld(ClientIndex); }
    /** The listen server host's own character (server world, local player 0). */
    ANetTestCharacter* HostCharacter() const;
    /** The server's character of client ClientIndex. */
    ANetTestCharacter* ServerCharacter(int32 ClientIndex) const;
    /** Client ClientIndex's copy of ServerActor; null while it is not relevant there. */
    ANetTestCharacter* CopyOn(int32 ClientIndex, const AActor* ServerActor) const;
    /** The character client ClientIndex's local player possesses. */
    ANetTestCharacter* OwnCharacter(int32 ClientIndex) const;
    /** The placed actor "Marker" of World. */
    static AActor* Marker(UWorld* World);
    /** Characters alive in World. */
    static int32 NumCharacters(UWorld* World);

    FNetGame Game;
};
