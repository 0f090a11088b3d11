// Component services that forward to the run's context.
#include "platform/core/Component.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"

namespace gw {

// Hands a component's routines, delayed calls and enabling to the run's Context, passing the
// component itself to say whose they are. The destructor accepts a null context_; the other calls
// need context_ or owner_ set beforehand.
Component::~Component() {
    if (context_) context_->stopRoutines(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool value) {
    // Setting the same value again notifies nobody; otherwise enabled_ changes first, so the
    // context sees the new state.
    if (enabled_ == value) return;
    enabled_ = value;
    context_->componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::startRoutine(Routine routine) { context_->startRoutine(*this, std::move(routine)); }
void Component::stopAllRoutines() { context_->stopRoutines(*this); }
void Component::Invoke(const std::string& opName, float delay) { context_->invoke(*this, opName, delay); }
void Component::CancelInvoke(const std::string& opName) { context_->cancelInvoke(*this, opName); }
bool Component::IsInvoking(const std::string& opName) const { return context_->isInvoking(*this, opName); }

} // namespace gw
