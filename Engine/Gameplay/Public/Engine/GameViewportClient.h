#pragma once
// UGameViewportClient: joins a local player to the viewport its view is drawn into.

#include "CoreUObject.h"
#include "Engine/Viewport.h"

#include <memory>

class UGameViewportClient : public UObject
{
    DECLARE_CLASS(UGameViewportClient, UObject)
public:
    UGameViewportClient();
    ~UGameViewportClient() override;

    /** The viewport; a 1920x1080 one owned by this client from construction, never null unless set so. */
    FViewport* Viewport = nullptr;
    FViewport* GetGameViewport() const { return Viewport; }
    /** The viewport's size, (0, 0) without a viewport. */
    void GetViewportSize(FVector2D& OutViewportSize) const;

private:
    std::unique_ptr<FViewport> OwnedViewport;
};
