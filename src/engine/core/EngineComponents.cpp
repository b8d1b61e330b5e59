// Registers the engine's own component classes for templates.
#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputReceiver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"

namespace engine {

// Fills the given registry with a factory for each engine component, under the same name as its
// class, so that Make can build it from that string. The compiler checks the class but not the
// string: after a change to a string, Make returns null for the old one. The order of the calls
// has no effect, since the table is keyed by name, and a second run on the same registry merely
// replaces the entries with equivalent ones.
void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<Camera>("Camera");
    registry.Add<AudioSource>("AudioSource");
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<Light>("Light");
    registry.Add<ParticleSystem>("ParticleSystem");
    registry.Add<RectTransform>("RectTransform");
    registry.Add<Canvas>("Canvas");
    registry.Add<CanvasGroup>("CanvasGroup");
    registry.Add<Image>("Image");
    registry.Add<UiParticles>("UiParticles");
    registry.Add<ScrollRect>("ScrollRect");
    registry.Add<Text>("Text");
    registry.Add<Button>("Button");
    registry.Add<InputReceiver>("InputReceiver");
    registry.Add<Animator>("Animator");
}

}  // namespace engine
