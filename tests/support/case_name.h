#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace Ovra {
namespace Test {

// A test name from a case's description: letters and digits stay, every
// other character becomes "_".
inline std::string caseName(std::string description) {
    for (char& ch : description)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return description;
}

// The name generator of a parameterised suite whose cases carry a name.
struct CaseNameOf {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace Test
}  // namespace Ovra
