/*
 * Fills a view description from a camera component's world transform and lens settings.
 * GetCameraView may first turn the component itself to the owning pawn's view rotation, so asking
 * for a view can move the camera in the world.
 */
#include "Camera/CameraComponent.h"

#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(
    UCameraComponent, "/Script/Engine",
    [](FClassBuilder& B)
    {
        B.Property("FieldOfView", &UCameraComponent::FieldOfView, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("AspectRatio", &UCameraComponent::AspectRatio, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bConstrainAspectRatio", &UCameraComponent::bConstrainAspectRatio,
                      CPF_EditAnywhere_BlueprintReadWrite)
            .Property("OrthoWidth", &UCameraComponent::OrthoWidth, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bUsePawnControlRotation", &UCameraComponent::bUsePawnControlRotation,
                      CPF_EditAnywhere_BlueprintReadWrite)
            .Function("SetFieldOfView", &UCameraComponent::SetFieldOfView, FUNC_BlueprintCallable,
                      {"InFieldOfView"})
            .Function("GetCameraView", &UCameraComponent::GetCameraView, FUNC_BlueprintCallable,
                      {"DeltaTime", "DesiredView"});
    })

UCameraComponent::UCameraComponent() = default;

void UCameraComponent::GetCameraView(float /*DeltaTime*/, FMinimalViewInfo& DesiredView)
{
    if (bUsePawnControlRotation)
    {
        // An owner that is not a pawn, or a pawn without a local controller, leaves the
        // component's own rotation in charge.
        const APawn* OwningPawn = Cast<APawn>(GetOwner());
        const AController* OwningController = OwningPawn ? OwningPawn->GetController() : nullptr;
        if (OwningController && OwningController->IsLocalController())
        {
            const FRotator PawnViewRotation = OwningPawn->GetViewRotation();
            // Skipping a rotation that already matches avoids a needless transform update on each
            // call.
            if (!PawnViewRotation.Equals(GetComponentRotation(), 1e-6))
                SetWorldRotation(PawnViewRotation);
        }
    }
    // The transform is read after the possible turn above, so the view returned by this call
    // already has the new rotation.
    DesiredView.Location = GetComponentLocation();
    DesiredView.Rotation = GetComponentRotation();
    DesiredView.FOV = FieldOfView;
    DesiredView.AspectRatio = AspectRatio;
    DesiredView.bConstrainAspectRatio = bConstrainAspectRatio;
    DesiredView.ProjectionMode = ProjectionMode;
    DesiredView.OrthoWidth = OrthoWidth;
}
