// Shortest round-trip float and double text, and reading them back, in the form std::to_chars and
// std::from_chars give: the browser build's standard library has only their integer forms.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace gw::compat {

// The fewest significant digits that read back as `value` (finite, not zero), and the decimal
// exponent of the first of them: value ~ 0.d1d2... x 10^(exponent + 1).
template <class T>
inline void shortestDigits(T value, std::string& digits, int& exponent) {
    constexpr int maxDigits = sizeof(T) == 4 ? 9 : 17;
    char text[64];
    for (int precision = 1; precision <= maxDigits; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, double(value));
        T back = sizeof(T) == 4 ? T(std::strtof(text, nullptr)) : T(std::strtod(text, nullptr));
        if (back == value || precision == maxDigits) break;
    }
    // text: [-]d[.ddd]e[+-]xx
    const char* p = text[0] == '-' ? text + 1 : text;
    digits.clear();
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// std::to_chars(first, last, value) without a format: the shortest digits, written in fixed or
// scientific notation (exponent of at least two digits), whichever is shorter, fixed on a tie.
template <class T>
inline std::to_chars_result shortestChars(char* first, char* last, T value) {
    std::string out;
    if (std::signbit(value)) out += '-';
    if (std::isnan(value))
        out = std::signbit(value) ? "-nan" : "nan";
    else if (std::isinf(value))
        out += "inf";
    else if (value == 0)
        out += '0';
    else {
        std::string digits;
        int exponent = 0;
        shortestDigits(std::fabs(value), digits, exponent);
        const int n = int(digits.size());
        std::string scientific = digits.substr(0, 1);
        if (n > 1) scientific += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        scientific += exp;
        std::string fixed;
        if (exponent >= 0) {
            if (exponent + 1 >= n) {
                // A whole number in fixed notation is written exactly (123456792, not 123456790): as long
                // as the shortest digits padded with zeros, but the value itself.
                char whole[400];
                std::snprintf(whole, sizeof whole, "%.0f", double(std::fabs(value)));
                fixed = whole;
            } else
                fixed = digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));
        } else {
            fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
        }
        out += fixed.size() <= scientific.size() ? fixed : scientific;
    }
    if (out.size() > std::size_t(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

// std::from_chars(first, last, value) in the general format: no leading white space or '+', no
// hexadecimal; the value is left alone when nothing matches or it is out of range.
template <class T>
inline std::from_chars_result readChars(const char* first, const char* last, T& value) {
    std::size_t size = std::size_t(last - first);
    if (size == 0 || *first == '+' || std::strchr(" \t\n\v\f\r", *first)) return {first, std::errc::invalid_argument};
    std::string text(first, size);
    // strtod would read "0x1p3" whole; from_chars reads its "0" only.
    std::size_t sign = text[0] == '-' ? 1 : 0;
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    if (text.size() > sign && text[sign] == '-') return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    T parsed = sizeof(T) == 4 ? T(std::strtof(text.c_str(), &end)) : T(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // Out of range: beyond the largest value, or so small that nothing of it is left (a denormal is a value).
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

} // namespace gw::compat
