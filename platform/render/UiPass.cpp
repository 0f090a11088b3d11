// The widgets' pass: the UI's vertex buffers and glyph atlas, and the batched
// quads drawn over the frame at its own resolution, clipped by scissors.
#include "platform/core/Log.h"
#include "platform/render/RendererImpl.h"
#include "platform/ui/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gw {

// Prepares the UI's GL objects in setUpUi, then draws a frame's widgets in drawUi, which rebuilds
// the vertex and index data from the context on each call. setUpUi must run first: drawUi relies
// on its vertex array, buffers, atlas and white texture. Each command that has indices becomes one
// indexed draw with its own picture and scissor rectangle, while the atlas stays on texture unit
// 0. A missing font is no failure: setUpUi still returns true, and drawUi passes a null font on.
bool Renderer::Impl::setUpUi() {
    // The UI's buffers and the glyph atlas.
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVertices);
    glGenBuffers(1, &uiIndices);
    // Bound before the buffers: the vertex array records the index buffer binding, and each
    // attribute pointer captures the vertex buffer bound at that moment.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
    glBindVertexArray(0);

    std::string fontWhy;
    bool fontLoaded = false;
    // The first path that loads wins. The bold and fallback fonts share fontWhy, so a failure here
    // is logged before they can overwrite it.
    for (const std::string& path : Font::defaultPaths(contentDir))
        if ((fontLoaded = font.load(path, fontWhy))) break;
    if (!fontLoaded) log.error("font: " + fontWhy + "; texts are not drawn");
    for (const std::string& path : Font::defaultBoldPaths(contentDir))
        if (fontLoaded && font.loadBold(path, fontWhy)) break;
    // Each fallback found joins the chain.
    for (const std::string& path : Font::defaultFallbackPaths(contentDir))
        if (fontLoaded && !font.loadFallback(path, fontWhy)) log.error("font: " + fontWhy);
    if (fontLoaded && !font.hasFallback())
        log.info("font: no fallback font (fonts-droid-fallback, fonts-lohit-deva, fonts-arundina); Chinese, "
                 "Japanese, Korean, Devanagari and Thai show as '?'");
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Atlas pixels are single bytes with unpadded rows; the default alignment of 4 would misread a
    // row whose width is no multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> blank(4, 255);
    bool haveAtlas = font.loaded();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, haveAtlas ? Font::kAtlasWidth : 1, haveAtlas ? Font::kAtlasHeight : 1, 0,
                 GL_RED, GL_UNSIGNED_BYTE, haveAtlas ? font.atlas().data() : blank.data());
    // Only level 0 exists, and the default minifying filter wants mipmaps, without which the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Texture w;
    w.width = w.height = 1;
    w.rgba = {255, 255, 255, 255};
    // drawUi binds this for commands without a picture, so unit 1 does not keep the previous
    // command's.
    white = uploadTexture(w, true);
    return true;
}

std::size_t Renderer::Impl::drawUi(const Context& ctx) {
    UiDrawData data = buildUiDrawData(ctx, {float(width), float(height)}, font.loaded() ? &font : nullptr, sprites);
    for (const std::string& w : data.warnings) log.error(w);
    if (data.indices.empty()) return 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Set here too: a frame of widgets alone (the consent screen) has no scene pass to set it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(uiProgram);
    glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), float(width), float(height));
    glUniform1i(glGetUniformLocation(uiProgram, "uAtlas"), 0);
    glUniform1i(glGetUniformLocation(uiProgram, "uImage"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(UiVertex), data.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t), data.indices.data(),
                 GL_STREAM_DRAW);
    std::size_t calls = 0;
    for (const UiCommand& c : data.commands) {
        if (c.indexCount == 0) continue;
        // Unit 1 is made active before uiTexture runs, since an upload there binds its new texture
        // to the active unit and would otherwise displace the atlas.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, c.texture ? uiTexture(c.texture) : white);
        // Rounded outwards to whole pixels so that partly covered edges are kept: x from 10.4 to
        // 20.2 starts at 10 and is 21 - 10 = 11 wide.
        auto x = static_cast<GLint>(std::floor(c.scissor.x0)), y = static_cast<GLint>(std::floor(c.scissor.y0));
        auto sw = static_cast<GLsizei>(std::ceil(c.scissor.x1) - x),
             sh = static_cast<GLsizei>(std::ceil(c.scissor.y1) - y);
        // glScissor rejects negative sizes, so an inverted rectangle becomes an empty one.
        glScissor(x, y, std::max(sw, 0), std::max(sh, 0));
        // With an index buffer bound, the last argument is a byte offset into it: firstIndex 6
        // means 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(c.firstIndex) * sizeof(std::uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return calls;
}

} // namespace gw
