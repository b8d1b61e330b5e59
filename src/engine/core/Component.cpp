// Component state shared by every behaviour.
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"

namespace engine {

// Reaches the transform and the runtime through the owning object, so these calls need owner_ to
// be set, which AttachComponent does. Being active combines the component's own flag with the
// state of its object.
Transform& Component::transform() const { return owner_->transform(); }

Runtime& Component::runtime() const { return owner_->runtime(); }

void Component::ShownChanged() const { runtime().MarkChanged(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Compared with the state after the switch: under an inactive object the result is false both
    // times, so no notification goes out.
    const bool wasActive = IsActiveAndEnabled();
    enabled_ = on;
    const bool isActive = IsActiveAndEnabled();
    if (wasActive != isActive) runtime().NotifyEnabledChanged(*this, isActive);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroying_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::Load(PropReader& props) { props.ExpectEmpty(); }

std::string Component::DebugName() const {
    return (owner_ ? owner_->Name() : std::string("?")) + "." + TypeName(typeid(*this));
}

}  // namespace engine
