#include "QM_PortalLevelStreamManager.h"

#include "Components/SceneComponent.h"
#include "QM_PortalActor.h"
#include "World.h"

IMPLEMENT_STRUCT(FQM_PortalPairs, "QM_PortalPairs", "/Script/Quillmere",
                 [](FStructBuilder& B)
                 {
                     B.Property("Entrance", &FQM_PortalPairs::Entrance, CPF_EditAnywhere_BlueprintReadWrite)
                         .Property("Exit", &FQM_PortalPairs::Exit, CPF_EditAnywhere_BlueprintReadWrite);
                 })

IMPLEMENT_CLASS(AQM_PortalLevelStreamManager, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const EPropertyFlags Setting = CPF_EditAnywhere_BlueprintReadWrite;
                    B.Property("LevelToLoad", &AQM_PortalLevelStreamManager::LevelToLoad, Setting)
                        .Property("StartLoaded", &AQM_PortalLevelStreamManager::StartLoaded, Setting)
                        .Property("PortalPairs", &AQM_PortalLevelStreamManager::PortalPairs, Setting)
                        .Property("UseChannel", &AQM_PortalLevelStreamManager::UseChannel, Setting)
                        .Property("ResetChannel", &AQM_PortalLevelStreamManager::ResetChannel, Setting);
                })

AQM_PortalLevelStreamManager::AQM_PortalLevelStreamManager()
{
    PrimaryActorTick.bCanEverTick = true;
    bReplicates = false;
    bOnlyRelevantToOwner = true;
    if (!GetRootComponent())
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("DefaultSceneRoot")));
}
