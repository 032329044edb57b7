/*
 * Creates and owns the viewport that its raw Viewport pointer first refers to, and reports that
 * viewport's size, or zero when the pointer is null.
 */
#include "Engine/GameViewportClient.h"

IMPLEMENT_CLASS(UGameViewportClient, "/Script/Engine")

UGameViewportClient::UGameViewportClient() : OwnedViewport(std::make_unique<FViewport>())
{
    Viewport = OwnedViewport.get();
}

UGameViewportClient::~UGameViewportClient() = default;

void UGameViewportClient::GetViewportSize(FVector2D& OutViewportSize) const
{
    if (!Viewport)
    {
        OutViewportSize = FVector2D(0.0, 0.0);
        return;
    }
    const FIntPoint Size = Viewport->GetSizeXY();
    OutViewportSize = FVector2D(double(Size.X), double(Size.Y));
}
