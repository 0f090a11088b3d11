// groundwork-sound-synth: makes the game's sound clips from nothing but sine
// waves and seeded noise, so their origin is plain. Writes 16-bit mono WAV
// files at 44.1 kHz into the folder it is given (content/audio/):
//   dig.wav       a shovel's thud into soil
//   cement.wav    wet cement pouring
//   place.wav     a piece knocked into place
//   click.wav     a button's click
//   complete.wav  the chime of a finished level
//   lift.wav      a lift landing on its stop: a clunk, the chains, the motor running down
//   gameover.wav  three falling tones of a lost level
//   site.wav      the building site far off, a loop that repeats seamlessly
// The output is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Seeded white noise in -1..1.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 23) - 1.0;
    }
};

// One-pole low-pass filter.
struct LowPass {
    double a, y = 0;
    LowPass(double cutoff) : a(1 - std::exp(-2 * kPi * cutoff / kRate)) {}
    double operator()(double x) { return y += a * (x - y); }
};

std::vector<double> render(double seconds, const std::function<double(double t)>& f) {
    std::vector<double> out(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(double(i) / kRate);
    return out;
}

// Scales to `peak` and gives the start and end a few milliseconds of fade
// (not a loop's: its end runs on into its start).
void finish(std::vector<double>& s, double peak, bool loop) {
    double max = 1e-9;
    for (double v : s) max = std::max(max, std::abs(v));
    std::size_t fade = loop ? 0 : std::min<std::size_t>(s.size() / 2, kRate / 200);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double g = peak / max;
        if (i < fade) g *= double(i) / fade;
        if (i >= s.size() - fade) g *= double(s.size() - 1 - i) / fade;
        s[i] *= g;
    }
}

bool writeWav(const std::string& path, const std::vector<double>& s) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [&](std::uint16_t v) { out.put(char(v)).put(char(v >> 8)); };
    std::uint32_t bytes = std::uint32_t(s.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (double v : s) u16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return bool(out);
}

std::vector<double> dig() {
    Noise n(7);
    LowPass soil(900), body(180);
    return render(0.45, [&](double t) {
        double thud = std::sin(2 * kPi * (62 * t + 40 * (1 - std::exp(-t * 30)) / 30)) * std::exp(-t * 11);
        double crunch = soil(n.next()) * std::exp(-t * 16) * 1.6;
        double rumble = body(n.next()) * std::exp(-t * 6) * 2.5;
        return thud + crunch + rumble;
    });
}

std::vector<double> cement() {
    Noise n(11);
    LowPass wet(650), slow(3);
    Noise bubbles(23);
    double bubble = 0, bubbleFreq = 200;
    return render(1.6, [&](double t) {
        double swell = std::min(1.0, t / 0.15) * std::exp(-std::max(0.0, t - 1.2) * 6);
        double flow = wet(n.next()) * (0.8 + 0.4 * slow(n.next() * 40));
        // Now and then a gurgle: a short falling tone.
        if (bubbles.next() > 0.9993) bubble = 1, bubbleFreq = 160 + 120 * (bubbles.next() + 1);
        double g = bubble * std::sin(2 * kPi * bubbleFreq * t * (1 + 0.3 * bubble));
        bubble *= 0.9992;
        return swell * (flow * 2.2 + 0.35 * g);
    });
}

std::vector<double> place() {
    Noise n(5);
    LowPass knock(2500);
    return render(0.22, [&](double t) {
        double e = std::exp(-t * 38);
        return e * (std::sin(2 * kPi * 180 * t) + 0.6 * std::sin(2 * kPi * 415 * t) +
                    0.3 * std::sin(2 * kPi * 980 * t)) +
               knock(n.next()) * std::exp(-t * 120) * 1.5;
    });
}

std::vector<double> click() {
    return render(0.035, [](double t) {
        return std::exp(-t * 260) * (std::sin(2 * kPi * 2100 * t) + 0.4 * std::sin(2 * kPi * 3400 * t));
    });
}

std::vector<double> complete() {
    // C5, E5, G5, C6 one after the other, each a bell of three partials.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    return render(1.6, [&](double t) {
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            double start = k * 0.12, u = t - start;
            if (u < 0) continue;
            double f = notes[k], e = std::exp(-u * (k == 3 ? 2.2 : 3.5));
            v += e * (std::sin(2 * kPi * f * u) + 0.35 * std::sin(2 * kPi * 2.0 * f * u) * std::exp(-u * 4) +
                      0.15 * std::sin(2 * kPi * 3.01 * f * u) * std::exp(-u * 7));
        }
        return v;
    });
}

std::vector<double> lift() {
    Noise n(31);
    LowPass rattle(1200), hum(300);
    return render(0.6, [&](double t) {
        // The clunk of the platform landing on its stop, then the chains settling
        // and the motor running down.
        double clunk = std::exp(-t * 28) * (std::sin(2 * kPi * 92 * t) + 0.5 * std::sin(2 * kPi * 251 * t));
        double chains = rattle(n.next()) * std::exp(-t * 9) * (0.6 + 0.4 * std::sin(2 * kPi * 23 * t));
        double motor = std::sin(2 * kPi * (120 * t - 70 * t * t)) * std::exp(-t * 5) * 0.25 + hum(n.next()) * 0.6;
        return 1.3 * clunk + 1.4 * chains + motor * std::exp(-t * 4);
    });
}

std::vector<double> gameover() {
    // G4, E4, C4 falling, soft square-ish tones.
    const double notes[] = {392.0, 329.63, 261.63};
    return render(1.5, [&](double t) {
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            double u = t - k * 0.28;
            if (u < 0) continue;
            double f = notes[k] * (1 - 0.02 * u), e = std::exp(-u * (k == 2 ? 1.8 : 4.0));
            v += e * (std::sin(2 * kPi * f * u) + 0.3 * std::sin(2 * kPi * 3 * f * u) +
                      0.12 * std::sin(2 * kPi * 5 * f * u));
        }
        return v;
    });
}

// Wind-like filtered noise with now and then a far knock. The last second is
// cross-faded into the start, so the loop has no seam.
std::vector<double> site() {
    const double seconds = 8, fade = 1;
    Noise n(41), knocks(43);
    LowPass wind(300), slow(0.4);
    double knock = 0, knockFreq = 300;
    std::vector<double> s = render(seconds + fade, [&](double t) {
        double w = wind(n.next()) * (0.7 + 3 * std::abs(slow(n.next())));
        if (knocks.next() > 0.99993) knock = 1, knockFreq = 180 + 140 * (knocks.next() + 1);
        double k = knock * std::sin(2 * kPi * knockFreq * t);
        knock *= 0.9985;
        return w + 0.25 * k;
    });
    std::size_t loop = std::size_t(seconds * kRate), over = s.size() - loop;
    for (std::size_t i = 0; i < over; ++i) {
        double a = double(i) / over;
        s[i] = s[i] * a + s[loop + i] * (1 - a);
    }
    s.resize(loop);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: groundwork-sound-synth FOLDER   (writes dig, cement, place, click, complete, lift, "
                     "gameover, site .wav)\n";
        return 2;
    }
    struct Clip {
        const char* name;
        std::vector<double> (*make)();
        double peak;
        bool loop = false;
    };
    const Clip clips[] = {{"dig", dig, 0.9},           {"cement", cement, 0.6},     {"place", place, 0.85},
                          {"click", click, 0.5},       {"complete", complete, 0.7}, {"lift", lift, 0.7},
                          {"gameover", gameover, 0.6}, {"site", site, 0.5, true}};
    for (const Clip& c : clips) {
        std::vector<double> s = c.make();
        finish(s, c.peak, c.loop);
        std::string path = std::string(argv[1]) + "/" + c.name + ".wav";
        if (!writeWav(path, s)) {
            std::cerr << "groundwork-sound-synth: cannot write " << path << "\n";
            return 1;
        }
        std::cout << "wrote " << path << " (" << s.size() * 1000 / kRate << " ms)\n";
    }
    return 0;
}
