// Lines of shaped glyphs: paragraph by paragraph, fonts per grapheme cluster,
// bidirectional levels (FriBidi), runs shaped (HarfBuzz), lines broken in
// reading order and each line's runs then put in visual order.
#include "platform/ui/TextLayout.h"

#include "platform/ui/Graphemes.h"

#include <fribidi.h>
#include <hb.h>
#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace gw {
namespace {

// Characters of scripts written without spaces (Chinese, Japanese, Korean and
// their punctuation and full-width forms): a line may break next to any.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A character no font has shows as '?', unless it is one that shows nothing
// of its own (a joiner, a variation selector, a direction mark) or a mark
// that goes with the letter before it.
bool showsAsQuestionMark(char32_t c) {
    const utf8proc_property_t* p = utf8proc_get_property(utf8proc_int32_t(c));
    if (p->ignorable) return false;
    return p->category != UTF8PROC_CATEGORY_MN && p->category != UTF8PROC_CATEGORY_MC &&
           p->category != UTF8PROC_CATEGORY_ME;
}

// A run of one face, font, direction level, script and stretch, and its glyphs.
struct Item {
    std::size_t begin = 0, end = 0;
    std::shared_ptr<Font::Face> face;
    bool bold = false;
    int font = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    float stretch = 1;
    std::vector<Font::Face::Shaped> glyphs; // in visual order, clusters index the paragraph
};

class Paragraph {
public:
    Paragraph(const Font& font, const std::vector<StyledChar>& chars, std::size_t first, std::size_t last, float size)
        : chars_(chars), first_(first), n_(last - first) {
        text_.resize(n_);
        for (std::size_t i = 0; i < n_; ++i) text_[i] = chars[first + i].code;
        faces(font, size);
        clusters();
        levels();
        scripts();
        items();
    }

    // Lines of the paragraph, appended to `out`.
    void lines(bool wrap, float width, float plainHeight, std::vector<LaidLine>& out) {
        if (n_ == 0) {
            out.push_back({{}, 0, plainHeight, first_, first_});
            return;
        }
        auto wide = [&](std::size_t i) { return breaksAnywhere(text_[i]); };
        auto space = [&](std::size_t i) { return text_[i] == U' '; };
        std::size_t start = 0;
        while (true) {
            float w = 0;
            std::size_t i = start, lastSpace = npos, lastBreak = npos, lastCluster = npos;
            float widthAtSpace = 0, widthAtBreak = 0, widthAtCluster = 0;
            bool consume = false; // a line that breaks at a space leaves it out
            for (; i < n_; ++i) {
                const float a = advance_[i];
                const bool breakBefore = i > start && starts_[i] && !space(i) && (wide(i) || wide(i - 1));
                if (wrap && w + a > width && i > start && !space(i)) {
                    if (breakBefore) break;
                    if (lastBreak != npos && (lastSpace == npos || lastBreak > lastSpace)) {
                        i = lastBreak;
                        w = widthAtBreak;
                        break;
                    }
                    if (lastSpace != npos) {
                        i = lastSpace;
                        w = widthAtSpace;
                        consume = true;
                        break;
                    }
                    // A word wider than the line (Thai, written without
                    // spaces, or a long address) breaks between its grapheme
                    // clusters rather than running out of the rectangle.
                    if (starts_[i]) break;
                    if (lastCluster != npos) {
                        i = lastCluster;
                        w = widthAtCluster;
                        break;
                    }
                }
                if (i > start && starts_[i]) lastCluster = i, widthAtCluster = w;
                if (breakBefore) lastBreak = i, widthAtBreak = w;
                if (space(i) && starts_[i] && (i + 1 >= n_ || starts_[i + 1])) lastSpace = i, widthAtSpace = w;
                w += a;
            }
            out.push_back(line(start, i, plainHeight));
            if (i >= n_) break;
            start = consume ? i + 1 : i;
        }
    }

private:
    static constexpr std::size_t npos = std::size_t(-1);

    void faces(const Font& font, float size) {
        faces_.resize(n_);
        bold_.resize(n_);
        stretch_.assign(n_, 1.f);
        std::map<int, std::shared_ptr<Font::Face>> seen; // faces by size and boldness
        for (std::size_t i = 0; i < n_; ++i) {
            const StyledChar& c = chars_[first_ + i];
            const float pixels = std::max(1.f, size * c.sizeScale);
            const int px = static_cast<int>(std::lround(pixels));
            std::shared_ptr<Font::Face>& f = seen[px * 2 + (c.bold ? 1 : 0)];
            if (!f) f = font.face(px, c.bold);
            faces_[i] = f;
            bold_[i] = c.bold;
            if (pixels > Font::kMaxPixelSize) stretch_[i] = pixels / f->pixelSize();
        }
    }

    // Grapheme clusters, each drawn from the first font of the chain that
    // has its first character, in the face of that character.
    void clusters() {
        starts_.resize(n_);
        fontOf_.resize(n_);
        GraphemeBreaks breaks;
        std::size_t head = 0;
        bool unknown = false; // no font has the cluster's first character
        for (std::size_t i = 0; i < n_; ++i) {
            starts_[i] = breaks.before(text_[i]);
            if (starts_[i]) {
                head = i;
                int f = faces_[i]->fontFor(text_[i]);
                unknown = f < 0;
                if (unknown) {
                    if (showsAsQuestionMark(text_[i])) text_[i] = text_[i] == U'\u00A0' ? U' ' : U'?';
                    f = 0;
                }
                fontOf_[i] = f;
            } else {
                fontOf_[i] = fontOf_[head];
                faces_[i] = faces_[head];
                bold_[i] = bold_[head];
                stretch_[i] = stretch_[head];
                // A cluster no font draws is one '?': the rest of it (a
                // second flag letter, a skin tone, a joined emoji) shows nothing.
                if (unknown) text_[i] = U'\u2060';
            }
        }
    }

    void levels() {
        levels_.assign(n_, 0);
        std::vector<FriBidiCharType> types(n_);
        std::vector<FriBidiBracketType> brackets(n_);
        const auto* codes = reinterpret_cast<const FriBidiChar*>(text_.data());
        fribidi_get_bidi_types(codes, FriBidiStrIndex(n_), types.data());
        fribidi_get_bracket_types(codes, FriBidiStrIndex(n_), types.data(), brackets.data());
        FriBidiParType direction = FRIBIDI_PAR_ON; // from the first strong character
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(n_), &direction,
                                                 levels_.data()))
            levels_.assign(n_, 0);
    }

    // Each character's script; spaces, digits and marks take their neighbours'.
    void scripts() {
        scripts_.assign(n_, HB_SCRIPT_COMMON);
        hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
        hb_script_t last = HB_SCRIPT_INVALID;
        std::size_t pending = 0; // characters before the first real script
        for (std::size_t i = 0; i < n_; ++i) {
            hb_script_t s = hb_unicode_script(u, text_[i]);
            if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) {
                if (last == HB_SCRIPT_INVALID) {
                    ++pending;
                    continue;
                }
                s = last;
            } else if (last == HB_SCRIPT_INVALID) {
                for (std::size_t k = 0; k < pending; ++k) scripts_[k] = s;
            }
            scripts_[i] = last = s;
        }
    }

    void items() {
        advance_.assign(n_, 0.f);
        for (std::size_t i = 0; i < n_;) {
            Item it;
            it.begin = i;
            it.face = faces_[i];
            it.bold = bold_[i];
            it.font = fontOf_[i];
            it.level = levels_[i];
            it.script = scripts_[i];
            it.stretch = stretch_[i];
            while (i < n_ && faces_[i] == it.face && bold_[i] == it.bold && fontOf_[i] == it.font &&
                   levels_[i] == it.level && scripts_[i] == it.script && stretch_[i] == it.stretch)
                ++i;
            it.end = i;
            it.face->shape(text_, it.begin, it.end, it.font, (it.level & 1) != 0, std::uint32_t(it.script), it.glyphs);
            for (const Font::Face::Shaped& g : it.glyphs)
                if (g.cluster < n_) advance_[g.cluster] += g.advance * it.stretch;
            items_.push_back(std::move(it));
        }
    }

    // Characters [a, b) as one line, its runs in visual order.
    LaidLine line(std::size_t a, std::size_t b, float plainHeight) {
        LaidLine l;
        l.first = first_ + a;
        l.last = first_ + b;
        for (std::size_t i = a; i < b; ++i) l.height = std::max(l.height, faces_[i]->lineHeight() * stretch_[i]);
        if (l.height == 0) l.height = plainHeight;
        if (a >= b) return l;
        // Reverse every stretch at or above each level, from the highest down to the lowest odd one.
        std::vector<std::size_t> order(b - a);
        for (std::size_t i = a; i < b; ++i) order[i - a] = i;
        // Levels as ints: FriBidiLevel is a signed char, which cannot hold "no odd level yet".
        int highest = 0, lowestOdd = std::numeric_limits<int>::max();
        for (std::size_t i = a; i < b; ++i) {
            highest = std::max(highest, int(levels_[i]));
            if (levels_[i] & 1) lowestOdd = std::min(lowestOdd, int(levels_[i]));
        }
        for (int level = highest; level >= lowestOdd && level > 0; --level)
            for (std::size_t k = 0; k < order.size();) {
                if (levels_[order[k]] < level) {
                    ++k;
                    continue;
                }
                std::size_t end = k;
                while (end < order.size() && levels_[order[end]] >= level) ++end;
                std::reverse(order.begin() + std::ptrdiff_t(k), order.begin() + std::ptrdiff_t(end));
                k = end;
            }
        std::vector<std::size_t> shownAt(b - a, 0); // by character from a
        for (std::size_t k = 0; k < order.size(); ++k) shownAt[order[k] - a] = k;
        struct Piece {
            const Item* item;
            std::size_t lo, hi, at;
        };
        // Only the runs the line crosses, and of each only the glyphs of the
        // line's characters: a long paragraph costs no more per line than its
        // line's share.
        std::vector<Piece> pieces;
        auto it = std::partition_point(items_.begin(), items_.end(), [&](const Item& x) { return x.end <= a; });
        for (; it != items_.end() && it->begin < b; ++it) {
            const std::size_t lo = std::max(a, it->begin), hi = std::min(b, it->end);
            std::size_t at = order.size();
            for (std::size_t i = lo; i < hi; ++i) at = std::min(at, shownAt[i - a]);
            pieces.push_back({&*it, lo, hi, at});
        }
        std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.at < y.at; });
        float pen = 0;
        for (const Piece& p : pieces) {
            const float s = p.item->stretch;
            // Clusters rise along a left-to-right run's glyphs and fall along a right-to-left one's.
            const std::vector<Font::Face::Shaped>& glyphs = p.item->glyphs;
            const bool falling = (p.item->level & 1) != 0;
            auto first = std::partition_point(glyphs.begin(), glyphs.end(), [&](const Font::Face::Shaped& g) {
                return falling ? g.cluster >= p.hi : g.cluster < p.lo;
            });
            auto last = std::partition_point(first, glyphs.end(), [&](const Font::Face::Shaped& g) {
                return falling ? g.cluster >= p.lo : g.cluster < p.hi;
            });
            for (auto g = first; g != last; ++g) {
                l.glyphs.push_back({p.item->face, p.item->face->pixelSize(), p.item->bold, g->font, g->index,
                                    pen + g->dx * s, g->dy * s, s, first_ + g->cluster});
                pen += g->advance * s;
            }
        }
        l.width = pen;
        return l;
    }

    const std::vector<StyledChar>& chars_;
    std::size_t first_, n_;
    std::vector<char32_t> text_;
    std::vector<std::shared_ptr<Font::Face>> faces_;
    std::vector<float> stretch_, advance_;
    std::vector<char> starts_, bold_;
    std::vector<int> fontOf_;
    std::vector<FriBidiLevel> levels_;
    std::vector<hb_script_t> scripts_;
    std::vector<Item> items_;
};

} // namespace

std::vector<LaidLine> layoutText(const Font& font, const std::vector<StyledChar>& chars, float size, bool wrap,
                                 float width) {
    std::vector<LaidLine> out;
    std::shared_ptr<Font::Face> plain = font.face(static_cast<int>(std::lround(std::max(1.f, size))));
    const float plainHeight = plain->lineHeight() * std::max(1.f, size / plain->pixelSize());
    for (std::size_t first = 0; first <= chars.size();) {
        std::size_t last = first;
        while (last < chars.size() && chars[last].code != U'\n') ++last;
        Paragraph(font, chars, first, last, size).lines(wrap, width, plainHeight, out);
        first = last + 1;
    }
    return out;
}

Font::LayoutCache& Font::layouts() const {
    if (!layouts_) layouts_ = std::make_shared<LayoutCache>();
    return *layouts_;
}

const std::vector<LaidLine>& Font::LayoutCache::lines(const Font& font, const std::string& key,
                                                      const std::vector<StyledChar>& chars, float size, bool wrap,
                                                      float width) {
    constexpr std::size_t kLongest = 2048; // characters of a text worth keeping
    if (chars.size() > kLongest) return uncached_ = layoutText(font, chars, size, wrap, width);
    Entry& e = entries_[key];
    if (e.lastFrame == 0) e.lines = layoutText(font, chars, size, wrap, width);
    e.lastFrame = frame_ + 1;
    return e.lines;
}

bool Font::LayoutCache::newlyCut(const std::string& key) {
    const std::size_t h = std::hash<std::string>{}(key);
    if (std::find(cut_.begin(), cut_.end(), h) != cut_.end()) return false;
    if (cut_.size() >= 64) cut_.erase(cut_.begin());
    cut_.push_back(h);
    return true;
}

void Font::LayoutCache::nextFrame() {
    ++frame_;
    constexpr std::size_t kMost = 512;     // layouts kept
    constexpr std::uint64_t kUnused = 120; // frames a layout is kept unused
    const bool crowded = entries_.size() > kMost;
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->second.lastFrame + (crowded ? 1 : kUnused) < frame_)
            it = entries_.erase(it);
        else
            ++it;
}

} // namespace gw
