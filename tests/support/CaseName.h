#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace fc::test {

// `text` as a test name gtest and `ctest -R` accept: its words joined in camel
// case, everything but ASCII letters and digits dropped ("half a stereo frame"
// -> "HalfAStereoFrame").
inline std::string CaseIdentifier(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || !std::isalnum(byte)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
        wordStart = false;
    }
    return name;
}

// The name generator of a table of cases with a `name` field:
// INSTANTIATE_TEST_SUITE_P(Group, Table, ::testing::Values(...), fc::test::CaseName());
// Without one, ctest names each case after the raw bytes of its value.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseIdentifier(info.param.name);
    }
};

}  // namespace fc::test
