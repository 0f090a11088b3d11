// The same renderer and shaders on an OpenGL ES 3.0 context (what phones
// have): they build, and a red box in front of the camera shows red.
#include "OffscreenView.h"

#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace gw::test {
namespace {

TEST(GlesTest, TheShadersBuildAndDrawOnOpenGlEs3) {
    WindowSettings s;
    s.width = 160;
    s.height = 120;
    s.offscreen = true;
    s.preferEs = true;
    std::string why;
    auto window = Window::open(s, why);
    ASSERT_TRUE(window) << why;
    Log log;
    auto renderer = Renderer::create(std::string(GW_SOURCE_DIR) + "/content", log, why);
    ASSERT_TRUE(renderer) << why;

    TestRun run;
    GameObject& camera = run.add("Camera");
    camera.transform().localPosition = {0, 0, -3};
    camera.addComponent<Camera>();
    GameObject& box = run.add("Box");
    auto* r = box.addComponent<MeshRenderer>();
    r->material = run.ctx.get<MaterialLibrary>().add({"Red", {0.9f, 0.1f, 0.1f, 1}, ""});
    renderer->render(run.ctx, 160, 120);
    EXPECT_TRUE(renderer->stats().es) << "the context is OpenGL ES";
    Texture image = renderer->readPixels();
    Pixel centre = pixelAt(image, 80, 60);
    EXPECT_TRUE(centre.r > 100 && centre.g < 60 && centre.b < 60) << centre.r << " " << centre.g << " " << centre.b;
    renderer.reset();
}

} // namespace
} // namespace gw::test
