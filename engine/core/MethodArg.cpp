/*
 * Reads the one stored argument as a bool, int, float or text, converting instead of failing. Each
 * reader switches on kind(), which is the variant's index, so Kind and the variant's alternatives
 * must keep the same order. No argument reads as false, 0 or empty text.
 */
#include "engine/core/MethodArg.h"

#include <cmath>

namespace fc {

bool MethodArg::AsBool() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(value);
        case Kind::Int: return std::get<int>(value) != 0;
        case Kind::Float: return std::get<float>(value) != 0.0f;
        // Just these two spellings are true; "1" and "TRUE" read as false.
        case Kind::String: return std::get<std::string>(value) == "true" || std::get<std::string>(value) == "True";
        case Kind::None: break;
    }
    return false;
}

int MethodArg::AsInt() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(value) ? 1 : 0;
        case Kind::Int: return std::get<int>(value);
        case Kind::Float: {
            const float f = std::get<float>(value);
            // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN and infinities
            // give 0.
            return std::isfinite(f) ? static_cast<int>(std::lround(f)) : 0;
        }
        case Kind::String:
        case Kind::None: break;
    }
    return 0;
}

float MethodArg::AsFloat() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(value) ? 1.0f : 0.0f;
        case Kind::Int: return static_cast<float>(std::get<int>(value));
        case Kind::Float: return std::get<float>(value);
        // Text is not parsed: "5" reads as 0 here and in AsInt.
        case Kind::String:
        case Kind::None: break;
    }
    return 0.0f;
}

std::string MethodArg::AsString() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(value) ? "True" : "False";
        case Kind::Int: return std::to_string(std::get<int>(value));
        case Kind::Float: return std::to_string(std::get<float>(value));
        case Kind::String: return std::get<std::string>(value);
        case Kind::None: break;
    }
    return {};
}

}  // namespace fc
