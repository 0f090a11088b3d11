// The easing curves: the classic family of in, out and in-out curves
// (sine, power, exponential, back, elastic, bounce).
#include "platform/tween/Tween.h"

#include <cmath>
#include <numbers>

namespace gw {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double back1 = 1.70158;         // overshoot of the back curves
constexpr double back2 = back1 * 1.525;   // the same for the in-out form
constexpr double elastic1 = 2 * pi / 3;   // period of the elastic curves
constexpr double elastic2 = 2 * pi / 4.5; // the same for the in-out form

double outBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5 / d, n * t * t + 0.75;
    if (t < 2.5 / d) return t -= 2.25 / d, n * t * t + 0.9375;
    return t -= 2.625 / d, n * t * t + 0.984375;
}

double inOutPower(double t, double power) {
    return t < 0.5 ? std::pow(2, power - 1) * std::pow(t, power) : 1 - std::pow(-2 * t + 2, power) / 2;
}

double curve(Ease kind, double t) {
    switch (kind) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return inOutPower(t, 2);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic: return inOutPower(t, 3);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart: return inOutPower(t, 4);
    case Ease::InExpo: return std::pow(2, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo: return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InBack: return (back1 + 1) * t * t * t - back1 * t * t;
    case Ease::OutBack: return 1 + (back1 + 1) * std::pow(t - 1, 3) + back1 * std::pow(t - 1, 2);
    case Ease::InOutBack:
        return t < 0.5 ? (std::pow(2 * t, 2) * ((back2 + 1) * 2 * t - back2)) / 2
                       : (std::pow(2 * t - 2, 2) * ((back2 + 1) * (t * 2 - 2) + back2) + 2) / 2;
    case Ease::InElastic: return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * elastic1);
    case Ease::OutElastic: return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * elastic1) + 1;
    case Ease::InOutElastic:
        return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * elastic2)) / 2
                       : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * elastic2)) / 2 + 1;
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    return t; // a value outside the enumeration eases linearly
}

} // namespace

float ease(Ease kind, float t) {
    // The ends are pinned: the curves meet 0 and 1 only up to rounding (the
    // exponential ones never quite), and a tween must start and end exactly.
    if (!(t > 0)) return 0; // also NaN
    if (t >= 1) return 1;
    return static_cast<float>(curve(kind, t));
}

} // namespace gw
