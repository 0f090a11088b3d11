// The run's network service and template instantiation.
#include "sdk/common/RunServices.h"

#include "platform/core/Context.h"

namespace gw {

namespace {
struct RunNet {
    explicit RunNet(Context& ctx) : net(ctx.handOver(), ctx.log()) {}
    Net net;
};
} // namespace

Net& runNet(Context& ctx) { return ctx.get<RunNet>().net; }

GameObject* spawnTemplate(Context& ctx, const std::string& name, GameObject* parent, std::string& why) {
    if (auto* spawner = ctx.find<TemplateSpawner>(); spawner && spawner->spawn)
        return spawner->spawn(ctx, name, parent, why);
    why = "no template loader in this run";
    return nullptr;
}

} // namespace gw
