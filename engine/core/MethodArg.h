#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace fc {

// The one optional argument of a method called by name (SendMessage, Invoke,
// animation events, timeline signals, button bindings): none, bool, int,
// float or text. Explicit constructors keep "text" from turning into a bool.
class MethodArg {
public:
    enum class Kind { None, Bool, Int, Float, String };

    MethodArg() = default;
    MethodArg(bool v) : value(v) {}
    MethodArg(int v) : value(v) {}
    MethodArg(float v) : value(v) {}
    MethodArg(double v) : value(static_cast<float>(v)) {}
    MethodArg(const char* v) : value(std::string(v ? v : "")) {}
    MethodArg(std::string_view v) : value(std::string(v)) {}
    MethodArg(std::string v) : value(std::move(v)) {}

    Kind kind() const { return static_cast<Kind>(value.index()); }
    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    std::string AsString() const;

private:
    std::variant<std::monostate, bool, int, float, std::string> value;
};

}  // namespace fc
