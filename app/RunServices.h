// The services of every run the app makes, in the order a run makes them.
#pragma once

#include "platform/core/ServiceList.h"

#include <memory>

namespace gw {

// One list for the whole app: the game's runs, the content check's and the
// console's scratch runs.
std::shared_ptr<const ServiceList> runServices();

} // namespace gw
