// Which machine runs the portal logic, and the client's channel to the server.
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "PortalWorld.h"
#include "QM_PortalNetPlayerComponent.h"
#include "Quillmere.h"

// Builds a fresh world for each row, gives a plain actor the row's role and checks two predicates
// that differ for a client's simulated proxy: that machine runs portal logic, yet the actor isn't
// driven there.
TEST(NetModeRuleTest, LocallyDrivenByNetModeAndRole)
{
    struct FCase
    {
        const char* Name;
        ENetMode Mode;
        ENetRole Role;
        bool bExpected;
    };
    // Standalone is paired with ROLE_SimulatedProxy, the role that gives false on a client, so a
    // true result shows that the role doesn't matter in standalone.
    const FCase Cases[] = {
        {"standalone, any role", NM_Standalone, ROLE_SimulatedProxy, true},
        {"client, autonomous proxy", NM_Client, ROLE_AutonomousProxy, true},
        {"client, simulated proxy", NM_Client, ROLE_SimulatedProxy, false},
        {"listen server host's pawn", NM_ListenServer, ROLE_Authority, false},
        {"dedicated server", NM_DedicatedServer, ROLE_Authority, false},
    };
    for (const FCase& Case : Cases)
    {
        FPortalWorld W(Case.Mode);
        AActor* Actor = W.World->SpawnActor<AActor>();
        Actor->SetRole(Case.Role);
        EXPECT_EQ(IsLocallyDriven(Actor), Case.bExpected) << Case.Name;
        EXPECT_EQ(IsPortalLogicNetMode(Actor), Case.Mode == NM_Standalone || Case.Mode == NM_Client)
            << Case.Name;
    }
    EXPECT_FALSE(IsLocallyDriven(nullptr));
}

// The client block adds one precondition at a time: a world, a controller, a possessed character,
// the component and the role.
TEST(NetModeRuleTest, LocalNetPlayerComponentOnlyForAClientsAutonomousCharacter)
{
    EXPECT_EQ(GetLocalNetPlayerComponent(nullptr), nullptr);
    {
        FPortalWorld Client(NM_Client);
        EXPECT_EQ(GetLocalNetPlayerComponent(Client.World), nullptr) << "no character possessed yet";
        // On a client the net layer hands the player its replicated character; here the test does.
        APlayerController* Controller = UGameplayStatics::CreatePlayer(Client.World, 0, true);
        Client.BeginPlay();
        EXPECT_EQ(GetLocalNetPlayerComponent(Client.World), nullptr) << "no character possessed yet";
        ACharacter* Character = Client.World->SpawnActor<ACharacter>();
        Controller->Possess(Character);
        ASSERT_EQ(UGameplayStatics::GetPlayerCharacter(Client.World, 0), Character);
        auto* Net = Cast<UQM_PortalNetPlayerComponent>(Character->AddComponentByClass(
            UQM_PortalNetPlayerComponent::StaticClass(), false, FTransform::Identity, false));
        Character->SetRole(ROLE_AutonomousProxy);
        EXPECT_EQ(GetLocalNetPlayerComponent(Client.World), Net);
        // Nothing but the role changes here, so the null can't come from a missing character or
        // component.
        Character->SetRole(ROLE_SimulatedProxy);
        EXPECT_EQ(GetLocalNetPlayerComponent(Client.World), nullptr);
    }
    // In these modes BeginPlay gives the player a character, which the ASSERT confirms, and the
    // component is added by hand. That leaves the net mode as the reason for the null.
    for (ENetMode Mode : {NM_Standalone, NM_ListenServer})
    {
        FPortalWorld W(Mode);
        UGameplayStatics::CreatePlayer(W.World, 0, true);
        W.BeginPlay();
        ACharacter* Character = UGameplayStatics::GetPlayerCharacter(W.World, 0);
        ASSERT_NE(Character, nullptr);
        Character->AddComponentByClass(UQM_PortalNetPlayerComponent::StaticClass(), false,
                                       FTransform::Identity, false);
        EXPECT_EQ(GetLocalNetPlayerComponent(W.World), nullptr) << "standalone and the host never send";
    }
}
