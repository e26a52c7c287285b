#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace fc {

// One value for Format: an integer, a float, a double or a text. Holds a view
// for texts, so it lives only as long as the Format call.
class FormatArg {
public:
    enum class Kind { Int, Float, Double, Text };

    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T v) : kind(Kind::Int), integer(static_cast<std::int64_t>(v)) {}
    FormatArg(bool v) : kind(Kind::Text), text(v ? "True" : "False") {}
    FormatArg(char c) = delete;  // ambiguous: a digit or a character? pass a string
    FormatArg(float v) : kind(Kind::Float), real(v) {}
    FormatArg(double v) : kind(Kind::Double), real(v) {}
    FormatArg(const char* v) : kind(Kind::Text), text(v ? v : "") {}
    FormatArg(std::string_view v) : kind(Kind::Text), text(v) {}
    FormatArg(const std::string& v) : kind(Kind::Text), text(v) {}

    Kind kind;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string_view text;
};

// Composite formatting: "{0} of {1}", "{0:00}", "{0:D3}", "{0:F1}", "{0:0.0}",
// "{0,5}", "{{" and "}}". Integers in decimal, floats in their shortest
// round-trip form. A bad placeholder stays in the text as written and the
// format is logged once; nothing throws.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    const FormatArg packed[] = {FormatArg(args)..., FormatArg(0)};
    return FormatArgs(format, std::span<const FormatArg>(packed, sizeof...(Args)));
}

// Forgets which faulty formats were already logged, so a test can see the line again.
void ResetFormatWarnings();

// Shortest text that reads back as the same value: 1.5 -> "1.5", 2 -> "2",
// 0.1f -> "0.1", 1e20f -> "1E+20", NaN -> "NaN", infinity -> "Infinity".
std::string ToStringInvariant(float value);
std::string ToStringInvariant(double value);

}  // namespace fc
