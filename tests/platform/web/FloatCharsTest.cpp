// The browser build's float text (platform/web/compat/FloatChars.h) against the desktop's standard
// library, byte for byte: scene values, saved fields and console output must read the same in both.
#include "platform/web/compat/FloatChars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gw {
namespace {

// The reference text. 64 characters are ample: the longest shortest form of a double, such as
// -1.7976931348623157e+308, has 24. The text is cut at r.ptr because to_chars writes no
// terminating zero.
template <class T>
std::string native(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The text under test, made with the same buffer size and cut at the returned end as in native(),
// so that the two strings can be compared directly.
template <class T>
std::string compat(T v) {
    char buf[64];
    auto r = compat::shortestChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Fixed edge cases first, then random values until there are count in all. The seed makes the list
// repeatable, so a failure comes back on the next run. The values are finite throughout;
// infinities are tested separately.
template <class T>
std::vector<T> samples(std::uint64_t seed, int count) {
    // Several of these sit where plain and exponent notation change places: 0.001 and 1e-03 both
    // take five characters and the plain form wins the tie, while 0.0001 takes six against the
    // five of 1e-04. As a float, 5e-324 rounds to zero.
    std::vector<T> out = {T(0),
                          -T(0),
                          T(1),
                          T(-1),
                          T(0.1),
                          T(0.3),
                          T(2.5),
                          T(1e-5),
                          T(1e-4),
                          T(123456789),
                          T(1e16),
                          T(1e22),
                          T(1e23),
                          T(5e-324),
                          T(0.001),
                          T(1e7),
                          T(12345.678),
                          T(100),
                          T(1e-7),
                          T(3.14159),
                          T(1.0 / 3),
                          std::numeric_limits<T>::max(),
                          std::numeric_limits<T>::min(),
                          std::numeric_limits<T>::denorm_min(),
                          std::numeric_limits<T>::epsilon()};
    std::mt19937_64 random(seed);
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    while (int(out.size()) < count) {
        // Every bit pattern half the time (all magnitudes), else values of the size scenes hold.
        T v;
        if (random() & 1) {
            Bits bits = Bits(random());
            // Copying the bytes gives the value with exactly these bits, where a cast would
            // convert the number.
            std::memcpy(&v, &bits, sizeof v);
            // Patterns with all exponent bits set are infinities or NaN. They are dropped and
            // drawn again, so the list still reaches count; a NaN would also fail the round trip,
            // since it never equals itself.
            if (!std::isfinite(v)) continue;
        } else {
            v = T(std::uniform_real_distribution<double>(-1000, 1000)(random));
            // Half of these are rounded to two decimals, as typed values are: 12.3456 becomes
            // 1234.56, then 1235, then 12.35. Such values have short texts, which full random ones
            // hardly ever do.
            if (random() & 1) v = T(std::round(double(v) * 100) / 100);
        }
        out.push_back(v);
    }
    return out;
}

TEST(FloatChars, ShortestTextIsTheStandardLibrarysForFloatsAndDoubles) {
    // ASSERT stops at the first difference, which is enough to go on and avoids a flood of up to
    // 200000 messages.
    for (float v : samples<float>(1, 200000)) ASSERT_EQ(compat(v), native(v)) << native(v);
    for (double v : samples<double>(2, 100000)) ASSERT_EQ(compat(v), native(v)) << native(v);
    EXPECT_EQ(compat(std::numeric_limits<float>::infinity()), native(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(compat(-std::numeric_limits<double>::infinity()), native(-std::numeric_limits<double>::infinity()));
}

TEST(FloatChars, ShortBufferIsTooSmallNotOverrun) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    // "123.25" needs six characters and is offered three. The fourth byte of buf lies just past
    // the given end and shows whether anything was written there.
    auto r = compat::shortestChars(buf, buf + 3, 123.25f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(buf[3], 'x');
}

// Compares three things for each text: the error code, how far the reader got and, on success, the
// value. The list mixes numbers, texts that are refused outright and numbers with a rest that has
// to be left unread.
TEST(FloatChars, ReadingMatchesTheStandardLibrary) {
    const char* texts[] = {
        "0",   "-0",  "1.5",   "1e5",  "1E-3", "  1", "+1",    "-",      "",      ".5",    "5.",
        "1e",  "1e+", "0x1p3", "inf",  "-inf", "nan", "1e400", "1e-400", "12abc", "-.5e2", "0.30000000000000004",
        "1,5", "e5",  "--1",   "00012"};
    for (const char* text : texts) {
        const char* end = text + std::strlen(text);
        double a = -7, b = -7;
        auto ra = std::from_chars(text, end, a);
        auto rb = compat::readChars(text, end, b);
        EXPECT_EQ(int(ra.ec), int(rb.ec)) << '"' << text << '"';
        // Compared as offsets into the text, so a failure prints a readable number. For "12abc"
        // both must stop at 2, and for "1e" at 1, since an exponent without digits is not part of
        // the number.
        EXPECT_EQ(ra.ptr - text, rb.ptr - text) << '"' << text << '"';
        // The value counts only when the read succeeded, and a NaN would differ even from itself.
        if (ra.ec == std::errc() && !std::isnan(a)) {
            EXPECT_EQ(a, b) << '"' << text << '"';
        }
        // Reads the same texts again as float, which has its own range and rounding.
        float fa = -7, fb = -7;
        auto rfa = std::from_chars(text, end, fa);
        auto rfb = compat::readChars(text, end, fb);
        EXPECT_EQ(int(rfa.ec), int(rfb.ec)) << '"' << text << "\" (float)";
        EXPECT_EQ(rfa.ptr - text, rfb.ptr - text) << '"' << text << "\" (float)";
        if (rfa.ec == std::errc() && !std::isnan(fa)) {
            EXPECT_EQ(fa, fb) << '"' << text << "\" (float)";
        }
    }
    // Round trip of what the writer gives.
    for (float v : samples<float>(3, 20000)) {
        std::string text = compat(v);
        float back = 0;
        compat::readChars(text.data(), text.data() + text.size(), back);
        // Exact equality is right here: the shortest text is still long enough to name a single
        // value of its type, so nothing may be lost on the way back.
        ASSERT_EQ(back, v) << text;
    }
}

} // namespace
} // namespace gw
