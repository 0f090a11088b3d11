// The base of every behaviour attached to a scene object, with the moments at
// which the engine calls it. The lifecycle, in one place:
//   awake         creation: the first time the object is active in the hierarchy
//                 (scene load, activation of an inactive root, instantiation);
//                 never for an object that was never active
//   onEnable      after creation and on every re-activation or re-enabling
//   start         once, before the first update of the component
//   update        every frame
//   fixedUpdate   every physics step (fixed 0.02 s of scaled time; none at time scale 0)
//   onTrigger*    trigger contacts, after physics steps or from the console
//   onDisable     on deactivation, on disabling the component, before destruction
//   onDestroy     at destruction (deferred to the end of the frame)
// Routines end when the object is deactivated or destroyed; delayed calls when
// cancelled by name or when the component is destroyed.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

#include <string>

namespace gw {

class Context;
class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Context& ctx() const { return *context_; }
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Starts a resumable routine owned by this component; it runs at once up to
    // its first wait. Refused (error line) when the object is inactive.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    // Schedules the operation `opName` of this component after `delay` seconds
    // of scaled time; 0 runs on one of the next frames even at time scale 0.
    void Invoke(const std::string& opName, float delay);
    void CancelInvoke(const std::string& opName);
    bool IsInvoking(const std::string& opName) const;

    // Moments (see the table above).
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() { wantsUpdate_ = false; }
    virtual void fixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void onTriggerEnter(GameObject& other) {}
    virtual void onTriggerStay(GameObject& other) {}
    virtual void onTriggerExit(GameObject& other) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scheduler; // its routines
    friend class Contacts;  // whether it hears contacts (live_)
    friend class Context;

    GameObject* owner_ = nullptr;
    Context* context_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false; // enabled and active: onEnable ran, onDisable not yet
    bool destroyed_ = false;
    mutable bool hasRoutines_ = false; // started one since its routines were last stopped
    // Cleared by the base update/fixedUpdate: the frame loop then stops calling them.
    bool wantsUpdate_ = true;
    bool wantsFixedUpdate_ = true;
    int updateSlot_ = -1;
    int fixedSlot_ = -1;
};

} // namespace gw
