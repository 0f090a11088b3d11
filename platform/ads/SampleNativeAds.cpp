// The native ads a test network fills: app-install and content ads with
// pictures drawn here (icon, AdChoices logo, one to three images) and texts
// of the lengths real ads have, in several scripts, some longer than any
// layout shows and one with an emoji where a layout cuts its text.
#include "platform/ads/ScriptedClients.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gw {

namespace {

// Holds colour only; alpha is a separate argument of Picture::set, and roundCorners writes it
// directly.
struct Rgb {
    std::uint8_t r, g, b;
};

// Blends each channel from a to b and rounds to the nearest value. The bytes widen to int before
// the subtraction, so a falling channel works too: 250 towards 58 at t = 0.6 is 250 - 115.2 =
// 134.8, stored as 135. Keep t within 0 to 1, or the cast back to a byte can wrap.
Rgb mix(Rgb a, Rgb b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return std::uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A small picture drawn in code, rows top to bottom.
class Picture {
public:
    Picture(int w, int h) : t_(std::make_shared<Texture>()) {
        t_->width = w;
        t_->height = h;
        // Filling with 255 starts the picture as opaque white. The cast to size_t comes first so
        // that the product is not computed in int.
        t_->rgba.assign(std::size_t(w) * h * 4, 255);
    }
    int w() const { return t_->width; }
    int h() const { return t_->height; }
    // Points outside the picture are dropped, which lets shapes hang over an edge. A pixel is
    // overwritten, not blended, and its alpha goes back to 255 unless the caller passes another
    // value.
    void set(int x, int y, Rgb c, std::uint8_t a = 255) {
        if (x < 0 || y < 0 || x >= w() || y >= h()) return;
        std::uint8_t* p = &t_->rgba[(std::size_t(y) * w() + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
    }
    // The right and bottom edges are exclusive, so a box from 28 to 36 is 8 pixels wide and one
    // with x1 <= x0 draws nothing. Clamping the loops to the picture keeps clipped boxes cheap.
    void box(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(h(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w(), x1); ++x) set(x, y, c);
    }
    void gradient(int y0, int y1, Rgb top, Rgb bottom) {
        for (int y = std::max(0, y0); y < std::min(h(), y1); ++y) {
            // Dividing by the row count less one makes the last row exactly `bottom`: for rows 0
            // to 84, row 83 gets 83 / 83 = 1. A single row takes `top`, and the test avoids
            // dividing zero by zero. The position is measured from the unclamped y0, so clipping
            // does not shift the colours.
            Rgb c = mix(top, bottom, y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0);
            for (int x = 0; x < w(); ++x) set(x, y, c);
        }
    }
    // Distances are taken to whole pixel coordinates, so an even-sized picture needs a centre
    // ending in .5 for a symmetric disc. The loops cover the bounding square and set() clips what
    // falls outside.
    void disc(float cx, float cy, float r, Rgb c) {
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, c);
    }
    // Corners cut round (transparent), as app icons are.
    void roundCorners(float r) {
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x) {
                // dx and dy tell how far the pixel's centre lies beyond the inner rectangle left
                // after taking r off every side; both are zero inside it. With r = 12 on a 64
                // pixel icon, pixel (0, 0) has 11.5 in both, and 264.5 > 144 cuts it. Pixel (0,
                // 32) has 11.5 and 0, and 132.25 keeps it, so straight edges stay whole.
                float dx = std::max({0.f, r - x - 0.5f, x + 0.5f - (w() - r)});
                float dy = std::max({0.f, r - y - 0.5f, y + 0.5f - (h() - r)});
                // Only alpha is cleared. A later set() would make the pixel opaque again, so the
                // corners have to be cut after all other drawing.
                if (dx * dx + dy * dy > r * r) t_->rgba[(std::size_t(y) * w() + x) * 4 + 3] = 0;
            }
    }
    // Shares the texture as read-only without copying it. The Picture can still write to the same
    // pixels, so drawing should be finished by now.
    std::shared_ptr<const Texture> done() { return t_; }

private:
    std::shared_ptr<Texture> t_;
};

struct Palette {
    Rgb skyTop, skyBottom, ground, building, accent;
};

// Each row follows the field order of Palette. The sample functions index this array modulo the
// length of their text table, so it needs at least as many palettes as either table has entries.
const std::array<Palette, 3> palettes = {{
    {{36, 64, 128}, {250, 170, 90}, {92, 70, 52}, {58, 62, 74}, {250, 190, 30}},
    {{90, 170, 230}, {210, 235, 250}, {110, 140, 70}, {170, 90, 60}, {230, 80, 40}},
    {{20, 24, 48}, {120, 60, 120}, {50, 46, 60}, {40, 110, 150}, {250, 230, 120}},
}};

// A building site at dusk or by day: sky, sun, ground, towers and a crane.
std::shared_ptr<const Texture> sitePicture(int w, int h, const Palette& p, int variant) {
    // Painted back to front, each shape covering what came before. `variant` moves the sun, towers
    // and crane, so that the images of one ad differ.
    Picture pic(w, h);
    // Two thirds down: row 84 for the 126 pixel high images.
    int horizon = h * 2 / 3;
    pic.gradient(0, horizon, p.skyTop, p.skyBottom);
    pic.disc(w * (0.25f + 0.2f * variant), horizon - h * 0.12f, h * 0.1f, {255, 236, 190});
    pic.box(0, horizon, w, h, p.ground);
    for (int i = 0; i < 4; ++i) {
        // Positions are percentages of the width, heights 22 to 51 percent of the picture, so
        // towers stay below the top edge. For i = 3 and variant 2 at width 168, x0 is 86 percent =
        // 144 and bw is 18, ending at 162, still inside.
        int x0 = w * (10 + 22 * i + 5 * variant) / 100, bw = w / 9, bh = h * (22 + (i * 17 + variant * 11) % 30) / 100;
        pic.box(x0, horizon - bh, x0 + bw, horizon, p.building);
        // Windows are 3 by 4 pixels, repeated every 7 columns and 8 rows. The loop limits stop
        // early enough that no window crosses the tower's right edge or the horizon.
        for (int y = horizon - bh + 4; y < horizon - 4; y += 8)
            for (int x = x0 + 3; x < x0 + bw - 3; x += 7) pic.box(x, y, x + 3, y + 4, p.accent);
    }
    int mast = w * (70 - 10 * variant) / 100;
    // The minimum of 2 keeps the mast visible on narrow images: 126 / 80 would give 1.
    pic.box(mast, h / 8, mast + std::max(2, w / 80), horizon, p.accent);
    pic.box(mast - w / 5, h / 8, mast + w / 10, h / 8 + std::max(2, h / 40), p.accent);
    return pic.done();
}

std::shared_ptr<const Texture> iconPicture(const Palette& p) {
    Picture pic(64, 64);
    pic.gradient(0, 64, p.accent, mix(p.accent, p.building, 0.6f));
    pic.box(18, 30, 46, 52, {255, 255, 255}); // a house: walls and a roof
    // The roof widens by 16 pixels per side over 18 rows in integer steps. Rows 12 and 13 have
    // half-width 0 and draw nothing; row 29 has 17 * 16 / 18 = 15 and covers columns 17 to 46, one
    // pixel past the walls on the left.
    for (int y = 12; y < 30; ++y) pic.box(32 - (y - 12) * 16 / 18, y, 32 + (y - 12) * 16 / 18, y + 1, {255, 255, 255});
    pic.box(28, 40, 36, 52, p.building);
    pic.roundCorners(12);
    return pic.done();
}

std::shared_ptr<const Texture> logoPicture(const Palette& p) {
    Picture pic(48, 48);
    pic.box(0, 0, 48, 48, {255, 255, 255});
    // Pixels run from 0 to 47, so 23.5 is the exact middle; radius 22 covers columns 2 to 45.
    pic.disc(23.5f, 23.5f, 22, p.building);
    pic.disc(23.5f, 23.5f, 12, p.accent);
    return pic.done();
}

// The AdChoices mark: a blue "play" triangle with an "i" on white.
std::shared_ptr<const Texture> adChoicesPicture() {
    Picture pic(20, 20);
    pic.box(0, 0, 20, 20, {255, 255, 255});
    const Rgb blue{0, 160, 220};
    for (int x = 3; x < 17; ++x) {
        // Half the column's height, shrinking to the right: 8 at x = 3, 1 at x = 15, and 0 at x =
        // 16, where the box is empty. That makes the tip point right.
        int half = (17 - x) * 8 / 14;
        pic.box(x, 10 - half, x + 1, 10 + half, blue);
    }
    pic.box(7, 6, 9, 8, {255, 255, 255});
    pic.box(7, 9, 9, 14, {255, 255, 255});
    return pic.done();
}

// Image sizes of the ad's pictures: landscape, square, four by three.
std::vector<std::shared_ptr<const Texture>> images(int count, const Palette& p) {
    // One row per possible image, so `count` must not exceed 3. The loop index also serves as the
    // picture's variant.
    const int sizes[3][2] = {{240, 126}, {126, 126}, {168, 126}};
    std::vector<std::shared_ptr<const Texture>> out;
    for (int i = 0; i < count; ++i) out.push_back(sitePicture(sizes[i][0], sizes[i][1], p, i));
    return out;
}

// The texts are UTF-8 literals. Some are split in the middle of a word because a hex escape takes
// in every hex digit after it: without the split, the "a" of "ades" would become part of the
// escape.
struct AppInstallText {
    const char *headline, *body, *callToAction, *price, *store;
    int images;
};

struct ContentText {
    const char *headline, *advertiser, *body;
    int images;
};

// The first headline has an emoji (two UTF-16 code units) at units 24 and 25:
// a layout that cuts after 25 units must leave the whole emoji out.
const AppInstallText appInstallTexts[] = {
    {"Crane Tycoon: City Maker\xF0\x9F\x8F\x97\xEF\xB8\x8F Edition",
     "Build skyscrapers, bridges and stadiums on a living city map. Hire crews, rent cranes and finish every "
     "contract before the deadline \xE2\x80\x94 no Wi-Fi needed!",
     "Install", "Free", "Google Play", 1},
    {"B\xC3\xA9ton & Brique \xE2\x80\x94 Chantier Express",
     "R\xC3\xA9novez des fa\xC3\xA7"
     "ades, coulez du b\xC3\xA9ton et livrez les cl\xC3\xA9s \xC3\xA0 temps. Plus de "
     "120 niveaux gratuits \xC3\xA0 d\xC3\xA9"
     "couvrir, hors ligne aussi.",
     "Installer", "1,99 \xE2\x82\xAC", "Google Play", 2},
    {"\xE6\x8C\x96\xE6\x8E\x98\xE6\x9C\xBA\xE6\xA8\xA1\xE6\x8B\x9F\xE5\x99\xA8\xEF\xBC\x9A\xE5\x9F\x8E\xE5\xB8\x82"
     "\xE5\xBB\xBA\xE8\xAE\xBE\xE5\xA4\xA7\xE5\xB8\x88 2",
     "\xE9\xA9\xBE\xE9\xA9\xB6\xE6\x8C\x96\xE6\x8E\x98\xE6\x9C\xBA\xE3\x80\x81\xE6\x8E\xA8\xE5\x9C\x9F\xE6\x9C\xBA"
     "\xE5\x92\x8C\xE8\xB5\xB7\xE9\x87\x8D\xE6\x9C\xBA\xEF\xBC\x8C\xE5\xAE\x8C\xE6\x88\x90\xE8\xB6\x85\xE8\xBF\x87"
     "\xE4\xB8\x80\xE7\x99\xBE\xE4\xB8\xAA\xE7\x9C\x9F\xE5\xAE\x9E\xE7\x9A\x84\xE5\x9F\x8E\xE5\xB8\x82\xE5\xBB\xBA"
     "\xE8\xAE\xBE\xE4\xBB\xBB\xE5\x8A\xA1\xE3\x80\x82",
     "\xE5\xAE\x89\xE8\xA3\x85", "\xE5\x85\x8D\xE8\xB4\xB9", "Google Play", 3},
};

// The second advertiser has an emoji at units 14 and 15, where a layout cuts
// after 15.
const ContentText contentTexts[] = {
    {"Weekend Builders' Guide: Decks, Patios & Garden Paths", "Hammer & Nail Magazine",
     "Step-by-step plans for a timber deck you can build in two weekends, with a full shopping list, tool "
     "checklist and the three mistakes most beginners make.",
     2},
    {"Werkzeuge f\xC3\xBCr Profis \xE2\x80\x93 jetzt 30 % g\xC3\xBCnstiger",
     "\xC5\x8C"
     "bayashi Tools\xF0\x9F\x94\xA7 Shop",
     "Schlagbohrer, Laser-Wasserwaagen und Akkuschrauber von Markenherstellern: versandkostenfrei ab 49 \xE2\x82\xAC, "
     "Lieferung in 24 Stunden.",
     1},
    {"\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84\xE9\xAB\x98\xE5\xB1\xA4\xE3\x83\x93"
     "\xE3\x83\xAB\xE3\x80\x81\xE5\xBB\xBA\xE8\xA8\xAD\xE3\x81\xAE\xE8\x88\x9E\xE5\x8F\xB0\xE8\xA3\x8F",
     "\xE5\xBB\xBA\xE8\xA8\xAD\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9\xE6\x9D\xB1\xE4\xBA\xAC\xE7\xB7\xA8"
     "\xE9\x9B\x86\xE9\x83\xA8\xE3\x82\xAA\xE3\x83\xB3\xE3\x83\xA9\xE3\x82\xA4\xE3\x83\xB3",
     "\xE5\x9C\xB0\xE4\xB8\x8A\xE5\x85\xAD\xE5\x8D\x81\xE9\x9A\x8E\xE5\xBB\xBA\xE3\x81\xA6\xE3\x81\xAE\xE6\x96\xB0"
     "\xE3\x81\x97\xE3\x81\x84\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC\xE3\x81\xAF\xE3\x80\x81\xE7\x8F\xBE\xE5\xA0\xB4"
     "\xE3\x81\xAE\xE6\x8A\x80\xE8\xA1\x93\xE8\x80\x85\xE3\x81\x9F\xE3\x81\xA1\xE3\x81\x8C\xE8\xAA\x9E\xE3\x82\x8B"
     "\xE6\x9C\x80\xE6\x96\xB0\xE3\x81\xAE\xE5\xB7\xA5\xE6\xB3\x95\xE3\x81\xA8\xE5\xAE\x89\xE5\x85\xA8\xE3\x81\xB8"
     "\xE3\x81\xAE\xE5\x8F\x96\xE3\x82\x8A\xE7\xB5\x84\xE3\x81\xBF\xE3\x80\x82",
     3},
};

} // namespace

// Counts the app-install table; the content table has the same length.
int sampleNativeAdCount() { return int(std::size(appInstallTexts)); }

std::shared_ptr<const NativeAppInstallAd> sampleAppInstallAd(int index, std::shared_ptr<NativeAdViews> views) {
    const int n = int(std::size(appInstallTexts));
    // The double modulo wraps any index into the table, negative ones included: -1 % 3 is -1, plus
    // 3 is 2. Callers can therefore pass a counter that keeps growing.
    const AppInstallText& t = appInstallTexts[((index % n) + n) % n];
    const Palette& p = palettes[((index % n) + n) % n];
    // Each call builds a new ad with its own pictures and only reads the constant tables, so it
    // can run on the simulation's worker. The ad becomes read-only when it is returned.
    auto ad = std::make_shared<NativeAppInstallAd>();
    ad->adChoicesLogo = adChoicesPicture();
    ad->icon = iconPicture(p);
    ad->images = images(t.images, p);
    ad->headline = t.headline;
    ad->body = t.body;
    ad->callToAction = t.callToAction;
    ad->price = t.price;
    ad->store = t.store;
    ad->views = std::move(views);
    return ad;
}

std::shared_ptr<const NativeContentAd> sampleContentAd(int index, std::shared_ptr<NativeAdViews> views) {
    const int n = int(std::size(contentTexts));
    const ContentText& t = contentTexts[((index % n) + n) % n];
    // Shifted by one so that a content ad and an app-install ad of the same index differ in
    // colour; index 2 wraps round to palette 0.
    const Palette& p = palettes[(((index + 1) % n) + n) % n];
    auto ad = std::make_shared<NativeContentAd>();
    ad->adChoicesLogo = adChoicesPicture();
    ad->logo = logoPicture(p);
    ad->images = images(t.images, p);
    ad->advertiser = t.advertiser;
    ad->body = t.body;
    ad->headline = t.headline;
    ad->views = std::move(views);
    return ad;
}

} // namespace gw
