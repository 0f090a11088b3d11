// The mediator's entry point; no mediator is registered yet.
#include "sdk/mediation/TovikSdk.h"

namespace gw {

TovikSdk* TovikSdk::Instance(Context&) { return nullptr; }

} // namespace gw
