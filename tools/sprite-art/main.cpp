// groundwork-sprite-art: draws the menus' pictures from nothing but shapes
// and seeded numbers, so their origin is plain. Writes PNG files into the
// folder it is given (content/sprites/):
//   splash.png              the splash screen: a building site at sunset
//   menu-background.png     the main menu: the same site at dusk, from aside
//   loading-background.png  the loading scene: a blueprint
//   lock.png                a padlock for locked levels (white, tinted by the image)
//   button.png, panel.png,  rounded shapes for sliced images (white, tinted):
//   round.png               a button with a lip, a panel with a rim, a plain one
//   card.png                a card: a white face inside a thin grey border (ads in menus)
//   shadow.png              a soft shadow for panels and buttons (sliced)
// The output is the same on every run.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct Point {
    float x, y;
};
using Contour = std::vector<Point>;

// Seeded numbers in 0..1.
struct Seeded {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / float(1u << 24);
    }
};

// A picture of straight (not premultiplied) colour and alpha, 0..1.
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * h * 4, 0.f) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints `c` over pixel (x, y) with opacity `a`.
    void blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        float* p = &px_[(std::size_t(y) * w_ + x) * 4];
        float outA = a + p[3] * (1 - a);
        if (outA <= 0) return;
        p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
        p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
        p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
        p[3] = outA;
    }

    // Fills the contours (even-odd, so inner contours are holes), anti-aliased:
    // four sub-rows a pixel row, exact coverage along each.
    void fill(const std::vector<Contour>& contours, Rgb c, float alpha = 1) {
        float minY = 1e9f, maxY = -1e9f;
        for (const Contour& k : contours)
            for (Point p : k) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(h_ - 1, int(std::ceil(maxY)));
        std::vector<float> cover(w_ + 2);
        std::vector<float> xs;
        for (int y = y0; y <= y1; ++y) {
            std::fill(cover.begin(), cover.end(), 0.f);
            int lo = w_, hi = -1;
            for (int s = 0; s < 4; ++s) {
                float sy = y + (s + 0.5f) / 4;
                xs.clear();
                for (const Contour& k : contours)
                    for (std::size_t i = 0; i < k.size(); ++i) {
                        Point a = k[i], b = k[(i + 1) % k.size()];
                        if ((a.y <= sy) != (b.y <= sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
                    }
                std::sort(xs.begin(), xs.end());
                for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
                    float xa = std::clamp(xs[i], 0.f, float(w_)), xb = std::clamp(xs[i + 1], 0.f, float(w_));
                    for (int x = int(xa); x < w_ && x < xb; ++x) {
                        float overlap = std::min(xb, x + 1.f) - std::max(xa, float(x));
                        if (overlap > 0) cover[x] += overlap / 4;
                        lo = std::min(lo, x), hi = std::max(hi, x);
                    }
                }
            }
            for (int x = lo; x <= hi; ++x) blend(x, y, c, std::min(cover[x], 1.f) * alpha);
        }
    }
    void fill(const Contour& k, Rgb c, float alpha = 1) { fill(std::vector<Contour>{k}, c, alpha); }

    void rect(float x0, float y0, float x1, float y1, Rgb c, float alpha = 1) {
        fill(Contour{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, alpha);
    }
    void line(float x0, float y0, float x1, float y1, float width, Rgb c, float alpha = 1) {
        float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
        if (len <= 0) return;
        float nx = -dy / len * width / 2, ny = dx / len * width / 2;
        fill(Contour{{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c, alpha);
    }
    static Contour ellipse(float cx, float cy, float rx, float ry, float from = 0, float to = 2 * kPi) {
        Contour k;
        const int steps = 96;
        for (int i = 0; i <= steps; ++i) {
            float a = from + (to - from) * i / steps;
            k.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        return k;
    }
    void disc(float cx, float cy, float r, Rgb c, float alpha = 1) { fill(ellipse(cx, cy, r, r), c, alpha); }

    // Rows from `top` at y0 to `bottom` at y1, opaque.
    void gradient(int y0, int y1, Rgb top, Rgb bottom) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
            Rgb c = mix(top, bottom, float(y - y0) / std::max(1, y1 - y0 - 1));
            for (int x = 0; x < w_; ++x) blend(x, y, c, 1);
        }
    }

    // Darkens towards the corners.
    void vignette(float strength) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float dx = (x + 0.5f) / w_ - 0.5f, dy = (y + 0.5f) / h_ - 0.5f;
                float d = std::min(1.f, std::sqrt(dx * dx + dy * dy) / 0.7071f);
                blend(x, y, {0, 0, 0}, strength * d * d);
            }
    }

    bool write(const std::string& path) const {
        std::vector<std::uint8_t> bytes(px_.size());
        for (std::size_t i = 0; i < px_.size(); ++i)
            bytes[i] = std::uint8_t(std::lround(std::clamp(px_[i], 0.f, 1.f) * 255));
        return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    int w_, h_;
    std::vector<float> px_;
};

// ---- The building site ------------------------------------------------------

struct SiteLook {
    Rgb skyTop, skyHorizon, sun, far, near, ground, groundDeep, steel, concrete, crane;
    float sunX, sunY, sunRadius, horizon;
    float craneX, jibFrom, jibTo, buildingX;
    float dim;    // how far the fence fades into the dusk, 0..1
    float lights; // the share of the building's bays lit from inside
    std::uint32_t seed;
};

// A lattice between two rails: the crane's mast and jib.
void lattice(Picture& p, Point a, Point b, float depth, float rail, int bays, Rgb c) {
    float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    float nx = -dy / len * depth, ny = dx / len * depth;
    Point a2{a.x + nx, a.y + ny}, b2{b.x + nx, b.y + ny};
    p.line(a.x, a.y, b.x, b.y, rail, c);
    p.line(a2.x, a2.y, b2.x, b2.y, rail, c);
    for (int i = 0; i < bays; ++i) {
        float t0 = float(i) / bays, t1 = float(i + 1) / bays;
        Point p0{a.x + dx * t0, a.y + dy * t0}, p1{a.x + dx * t1, a.y + dy * t1};
        Point q0{p0.x + nx, p0.y + ny}, q1{p1.x + nx, p1.y + ny};
        p.line(p0.x, p0.y, q1.x, q1.y, rail * 0.55f, c);
        p.line(q0.x, q0.y, p0.x, p0.y, rail * 0.55f, c);
    }
}

void skyline(Picture& p, float base, float minH, float maxH, float minW, float maxW, Rgb c, Seeded& rnd) {
    float x = -20;
    while (x < p.width() + 20) {
        float w = minW + (maxW - minW) * rnd.next(), h = minH + (maxH - minH) * rnd.next();
        p.rect(x, base - h, x + w, base + 2, c);
        if (rnd.next() < 0.3f) p.rect(x + w * 0.45f, base - h - h * 0.12f, x + w * 0.55f, base - h, c);
        x += w + (rnd.next() < 0.2f ? 10 * rnd.next() : 0);
    }
}

void drawSite(Picture& p, const SiteLook& s) {
    const float W = float(p.width()), H = float(p.height()), k = H / 1080; // sizes for 1080 rows
    Seeded rnd{s.seed};
    p.gradient(0, int(s.horizon), s.skyTop, s.skyHorizon);
    // The sun, its glow, and a few long clouds.
    for (int i = 16; i >= 1; --i) p.disc(s.sunX, s.sunY, s.sunRadius * (1 + i * 0.2f), s.sun, 0.028f);
    p.disc(s.sunX, s.sunY, s.sunRadius, mix(s.sun, {1, 1, 1}, 0.35f));
    for (int i = 0; i < 5; ++i) {
        float cy = s.horizon * (0.25f + 0.5f * rnd.next()), cx = W * rnd.next(), len = W * (0.15f + 0.2f * rnd.next());
        p.fill(Picture::ellipse(cx, cy, len / 2, 9 * k + 8 * k * rnd.next()), mix(s.skyHorizon, {1, 1, 1}, 0.25f),
               0.35f);
    }
    // The town behind the site, far then near.
    skyline(p, s.horizon, 60 * k, 220 * k, 50 * k, 140 * k, s.far, rnd);
    skyline(p, s.horizon + 6 * k, 30 * k, 120 * k, 80 * k, 200 * k, s.near, rnd);
    // The ground.
    p.gradient(int(s.horizon), int(H), s.ground, s.groundDeep);
    for (int i = 0; i < 4; ++i) {
        float cx = W * (0.1f + 0.8f * rnd.next()), cy = s.horizon + (H - s.horizon) * (0.3f + 0.5f * rnd.next());
        p.fill(Picture::ellipse(cx, cy, (90 + 80 * rnd.next()) * k, (14 + 10 * rnd.next()) * k), s.groundDeep, 0.5f);
    }

    // The building going up: slabs, columns, the dark floors between, a
    // scaffold up one side and rods out of the unfinished top.
    const float bx = s.buildingX, bw = 560 * k, floorH = 118 * k, slab = 16 * k, base = s.horizon + 40 * k;
    const int floors = 4;
    for (int f = 0; f < floors; ++f) {
        float y1 = base - f * floorH, y0 = y1 - floorH;
        float width = f == floors - 1 ? bw * 0.62f : bw;
        p.rect(bx, y0 + slab, bx + width, y1, mix(s.concrete, {0, 0, 0}, 0.55f)); // the floor's shade
        for (int c = 0; c < 6; ++c)
            if (rnd.next() < s.lights)
                p.rect(bx + width * c / 6 + 20 * k, y0 + slab + 30 * k, bx + width * (c + 1) / 6, y1, {1, 0.78f, 0.42f},
                       0.55f);
        for (int c = 0; c <= 6; ++c) {
            float cx = bx + width * c / 6;
            if (c == 6) cx -= 20 * k;
            p.rect(cx, y0 + slab, cx + 20 * k, y1, s.concrete);
        }
        p.rect(bx - 10 * k, y0, bx + width + 10 * k, y0 + slab, mix(s.concrete, {1, 1, 1}, 0.15f));
    }
    float topY = base - floors * floorH;
    for (int r = 0; r < 7; ++r) {
        float rx = bx + bw * 0.62f + 20 * k + r * 30 * k;
        p.line(rx, topY + floorH, rx, topY + floorH - 60 * k, 4 * k, s.steel);
    }
    float sx = bx + bw + 14 * k;
    for (int i = 0; i <= 3; ++i) p.line(sx + i * 34 * k, base, sx + i * 34 * k, topY + floorH - 30 * k, 5 * k, s.steel);
    for (int f = 0; f <= floors * 2; ++f) {
        float y = base - f * floorH / 2;
        if (y < topY + floorH - 30 * k) break;
        p.line(sx, y, sx + 102 * k, y, 6 * k, s.steel);
        p.line(sx, y, sx + 102 * k, y - floorH / 2, 3 * k, s.steel, 0.8f);
    }

    // The tower crane: mast, jib, counter-jib with its weight, cab, cable and
    // a steel beam on the hook.
    const float cx = s.craneX, mastTop = 190 * k, mastW = 44 * k, jibY = mastTop;
    lattice(p, {cx, base + 20 * k}, {cx, mastTop}, mastW, 6 * k, 16, s.crane);
    lattice(p, {s.jibFrom, jibY}, {s.jibTo, jibY}, -34 * k, 5 * k, 22, s.crane);
    float apexX = cx + mastW / 2;
    p.line(apexX, jibY - 120 * k, s.jibFrom, jibY - 34 * k, 3 * k, s.crane);
    p.line(apexX, jibY - 120 * k, s.jibTo, jibY - 34 * k, 3 * k, s.crane);
    p.fill(Contour{{cx, jibY - 34 * k}, {apexX, jibY - 130 * k}, {cx + mastW, jibY - 34 * k}}, s.crane);
    // The hook hangs from the long arm; the weight sits at the end of the short one.
    bool longLeft = cx - s.jibFrom > s.jibTo - cx;
    float weightX = longLeft ? s.jibTo - 125 * k : s.jibFrom + 5 * k;
    p.rect(weightX, jibY - 10 * k, weightX + 120 * k, jibY + 60 * k, mix(s.concrete, {0, 0, 0}, 0.2f));
    p.rect(cx - 30 * k, jibY + 4 * k, cx + 20 * k, jibY + 54 * k, mix(s.crane, {0, 0, 0}, 0.35f));
    p.rect(cx - 22 * k, jibY + 12 * k, cx + 10 * k, jibY + 34 * k, mix(s.skyHorizon, {1, 1, 1}, 0.4f), 0.9f);
    float hookX = longLeft ? cx - (cx - s.jibFrom) * 0.6f : cx + (s.jibTo - cx) * 0.6f;
    float hookY = s.horizon - 330 * k;
    p.line(hookX, jibY, hookX, hookY, 3 * k, s.steel);
    p.fill(Contour{{hookX - 5 * k, hookY},
                   {hookX + 5 * k, hookY},
                   {hookX + 90 * k, hookY + 40 * k},
                   {hookX - 90 * k, hookY + 40 * k}},
           s.steel);
    p.rect(hookX - 150 * k, hookY + 40 * k, hookX + 150 * k, hookY + 62 * k, mix(s.crane, {0.8f, 0.3f, 0.1f}, 0.6f));

    // A site fence along the front, its panels striped in warning colours.
    const float fenceTop = H - 150 * k, fenceBottom = H - 40 * k;
    const Rgb panel = mix({0.93f, 0.93f, 0.9f}, s.groundDeep, s.dim),
              band = mix({0.96f, 0.5f, 0.12f}, s.groundDeep, s.dim);
    for (float x = -40 * k; x < W; x += 260 * k) {
        p.rect(x, fenceTop, x + 240 * k, fenceBottom, panel);
        p.rect(x, fenceTop, x + 240 * k, fenceTop + 22 * k, band);
        p.rect(x, fenceBottom - 22 * k, x + 240 * k, fenceBottom, band);
        p.rect(x + 236 * k, fenceTop - 10 * k, x + 264 * k, H, mix(s.steel, {0, 0, 0}, 0.2f));
    }
    p.rect(0, fenceBottom, W, H, s.groundDeep);
}

// ---- Shapes for sliced images ----------------------------------------------

// Distance from (x, y) to a rounded rectangle's edge, negative inside.
float roundedDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// A white rounded shape: `shade` gives each pixel's grey from its row and its
// distance inside the edge.
template <class Shade>
void roundedShape(Picture& p, float radius, Shade shade) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            float d = roundedDistance(x + 0.5f, y + 0.5f, 0, 0, float(p.width()), float(p.height()), radius);
            float a = std::clamp(0.5f - d, 0.f, 1.f);
            float g = shade(float(y) / (p.height() - 1), -d);
            p.blend(x, y, {g, g, g}, a);
        }
}

void drawLock(Picture& p) {
    const float s = p.width() / 128.f;
    // One contour: out along the outer arc, back along the inner one.
    Contour arc = Picture::ellipse(64 * s, 50 * s, 30 * s, 32 * s, kPi, 2 * kPi);
    Contour inner = Picture::ellipse(64 * s, 50 * s, 18 * s, 20 * s, kPi, 2 * kPi);
    arc.insert(arc.begin(), {34 * s, 66 * s});
    arc.push_back({94 * s, 66 * s});
    arc.push_back({82 * s, 66 * s});
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) arc.push_back(*it);
    arc.push_back({46 * s, 66 * s});
    p.fill(arc, {1, 1, 1});
    // The body, with its keyhole cut out.
    Contour body;
    const float x0 = 24 * s, y0 = 60 * s, x1 = 104 * s, y1 = 118 * s, r = 12 * s;
    for (int c = 0; c < 4; ++c) {
        float ccx = c == 0 || c == 3 ? x1 - r : x0 + r, ccy = c < 2 ? y1 - r : y0 + r;
        float from = c * kPi / 2;
        for (int i = 0; i <= 12; ++i) {
            float a = from + kPi / 2 * i / 12;
            body.push_back({ccx + r * std::cos(a), ccy + r * std::sin(a)});
        }
    }
    // The keyhole: a round hole over a slot, one contour (a hole in the body).
    const float openAngle = std::acos(4.f / 9);
    Contour hole = Picture::ellipse(64 * s, 82 * s, 9 * s, 9 * s, kPi - openAngle, 2 * kPi + openAngle);
    hole.push_back({70 * s, 104 * s});
    hole.push_back({58 * s, 104 * s});
    p.fill(std::vector<Contour>{body, hole}, {1, 1, 1});
}

void drawBlueprint(Picture& p) {
    const float W = float(p.width()), H = float(p.height()), k = H / 1080;
    p.gradient(0, int(H), {0.07f, 0.2f, 0.36f}, {0.04f, 0.13f, 0.25f});
    const Rgb ink{0.75f, 0.88f, 1};
    for (float x = 0; x < W; x += 24 * k) p.rect(x, 0, x + 1.2f * k, H, ink, 0.07f);
    for (float y = 0; y < H; y += 24 * k) p.rect(0, y, W, y + 1.2f * k, ink, 0.07f);
    for (float x = 0; x < W; x += 120 * k) p.rect(x, 0, x + 2 * k, H, ink, 0.12f);
    for (float y = 0; y < H; y += 120 * k) p.rect(0, y, W, y + 2 * k, ink, 0.12f);
    // An elevation of a house at the left and a crane at the right, in thin ink.
    auto pen = [&](float x0, float y0, float x1, float y1) {
        p.line(x0 * k, y0 * k, x1 * k, y1 * k, 3 * k, ink, 0.3f);
    };
    float gx = 120, gy = 930;
    pen(gx, gy, gx + 480, gy);
    pen(gx, gy, gx, gy - 260);
    pen(gx + 480, gy, gx + 480, gy - 260);
    pen(gx - 30, gy - 250, gx + 240, gy - 420);
    pen(gx + 240, gy - 420, gx + 510, gy - 250);
    pen(gx, gy - 260, gx + 480, gy - 260);
    for (int i = 0; i < 3; ++i) {
        float wx = gx + 50 + i * 150;
        pen(wx, gy - 200, wx + 80, gy - 200);
        pen(wx, gy - 120, wx + 80, gy - 120);
        pen(wx, gy - 200, wx, gy - 120);
        pen(wx + 80, gy - 200, wx + 80, gy - 120);
    }
    pen(gx + 200, gy, gx + 200, gy - 110);
    pen(gx + 280, gy, gx + 280, gy - 110);
    pen(gx + 200, gy - 110, gx + 280, gy - 110);
    // Dimension line under the house.
    pen(gx, gy + 40, gx + 480, gy + 40);
    pen(gx, gy + 25, gx, gy + 55);
    pen(gx + 480, gy + 25, gx + 480, gy + 55);
    float cx = 1600;
    for (int i = 0; i < 12; ++i) {
        float y0 = 940 - i * 60, y1 = y0 - 60;
        pen(cx, y0, cx, y1);
        pen(cx + 40, y0, cx + 40, y1);
        pen(cx, y0, cx + 40, y1);
    }
    pen(1250, 220, 1860, 220);
    pen(1250, 250, 1860, 250);
    for (float x = 1250; x < 1860; x += 40) pen(x, 250, x + 40, 220);
    pen(1620, 120, 1250, 220);
    pen(1620, 120, 1860, 220);
    pen(1330, 250, 1330, 520);
    pen(1290, 520, 1370, 520);
}

bool save(const Picture& p, const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name;
    if (!p.write(path)) {
        std::cerr << "groundwork-sprite-art: cannot write " << path << "\n";
        return false;
    }
    std::cout << path << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: groundwork-sprite-art FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;

    const SiteLook sunset{.skyTop = {0.2f, 0.22f, 0.45f},
                          .skyHorizon = {0.99f, 0.63f, 0.33f},
                          .sun = {1, 0.8f, 0.45f},
                          .far = {0.55f, 0.36f, 0.45f},
                          .near = {0.36f, 0.24f, 0.34f},
                          .ground = {0.45f, 0.31f, 0.2f},
                          .groundDeep = {0.24f, 0.16f, 0.11f},
                          .steel = {0.2f, 0.2f, 0.24f},
                          .concrete = {0.8f, 0.72f, 0.66f},
                          .crane = {0.98f, 0.74f, 0.11f},
                          .sunX = 1380,
                          .sunY = 640,
                          .sunRadius = 95,
                          .horizon = 800,
                          .craneX = 1480,
                          .jibFrom = 1000,
                          .jibTo = 1860,
                          .buildingX = 300,
                          .dim = 0,
                          .lights = 0,
                          .seed = 7};
    Picture splash(1920, 1080);
    drawSite(splash, sunset);
    splash.vignette(0.45f);
    ok = save(splash, folder, "splash.png") && ok;

    const SiteLook dusk{.skyTop = {0.06f, 0.08f, 0.2f},
                        .skyHorizon = {0.55f, 0.38f, 0.5f},
                        .sun = {1, 0.62f, 0.42f},
                        .far = {0.28f, 0.22f, 0.36f},
                        .near = {0.17f, 0.14f, 0.24f},
                        .ground = {0.27f, 0.2f, 0.17f},
                        .groundDeep = {0.13f, 0.1f, 0.09f},
                        .steel = {0.12f, 0.12f, 0.16f},
                        .concrete = {0.36f, 0.36f, 0.41f},
                        .crane = {0.82f, 0.6f, 0.1f},
                        .sunX = 640,
                        .sunY = 760,
                        .sunRadius = 70,
                        .horizon = 820,
                        .craneX = 420,
                        .jibFrom = -250,
                        .jibTo = 760,
                        .buildingX = 1160,
                        .dim = 0.45f,
                        .lights = 0.3f,
                        .seed = 21};
    Picture menu(1920, 1080);
    drawSite(menu, dusk);
    menu.vignette(0.6f);
    ok = save(menu, folder, "menu-background.png") && ok;

    Picture blueprint(1920, 1080);
    drawBlueprint(blueprint);
    blueprint.vignette(0.5f);
    ok = save(blueprint, folder, "loading-background.png") && ok;

    Picture lock(128, 128);
    drawLock(lock);
    ok = save(lock, folder, "lock.png") && ok;

    // A button: lighter at the top, a darker lip along the bottom 10 pixels.
    Picture button(128, 128);
    roundedShape(button, 28, [](float row, float inside) {
        float g = 1 - 0.12f * row;
        if (row > 1 - 10.f / 128) g *= 0.72f;
        if (inside < 2.5f && row < 0.5f) g = std::min(1.f, g + 0.1f);
        return g;
    });
    ok = save(button, folder, "button.png") && ok;

    // A panel: an even face inside a lighter rim 3 pixels wide.
    Picture panel(128, 128);
    roundedShape(panel, 32, [](float, float inside) { return inside < 3 ? 1.f : 0.82f; });
    ok = save(panel, folder, "panel.png") && ok;

    // A plain rounded shape, for bars and rules.
    Picture round(64, 64);
    roundedShape(round, 24, [](float, float) { return 1.f; });
    ok = save(round, folder, "round.png") && ok;

    // A card: a white face inside a grey border 1.5 pixels wide.
    Picture card(96, 96);
    roundedShape(card, 18, [](float, float inside) { return inside < 1.5f ? 0.72f : 1.f; });
    ok = save(card, folder, "card.png") && ok;

    // A soft shadow: black, fading out over 40 pixels around a rounded core.
    Picture shadow(160, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            float d = roundedDistance(x + 0.5f, y + 0.5f, 40, 40, 120, 120, 24);
            float t = std::clamp(1 - (d + 8) / 48, 0.f, 1.f);
            shadow.blend(x, y, {0, 0, 0}, t * t * (3 - 2 * t));
        }
    ok = save(shadow, folder, "shadow.png") && ok;
    return ok ? 0 : 1;
}
