// The run's network service and template instantiation.
#include "sdk/common/RunServices.h"

#include "platform/core/Context.h"
#include "platform/scene/SceneManager.h"

namespace gw {

RunNet::RunNet(Context& ctx) : net(ctx.handOver(), ctx.log()) {}

Net& runNet(Context& ctx) { return ctx.get<RunNet>().net; }

GameObject* spawnTemplate(Context& ctx, const std::string& name, GameObject* parent, std::string& why) {
    if (auto* spawner = ctx.findStatics<TemplateSpawner>(); spawner && spawner->spawn)
        return spawner->spawn(ctx, name, parent, why);
    // The scene manager reports a template it cannot read with its own line.
    GameObject* made = ctx.get<SceneManager>().instantiate(name, parent);
    if (!made) why = "no copy of the template was made (the line before says why)";
    return made;
}

} // namespace gw
