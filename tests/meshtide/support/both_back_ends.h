#pragma once

#include "meshtide/bvutils/HttpRequestManager.h"

#include <gtest/gtest.h>

#include <string>

namespace Meshtide {
namespace Test {

// A group of request cases that both back-ends must pass runs once per
// back-end type: 8 the network back-end, 1 the HTTP client's. Derive the
// fixture from this after the base that makes the application and the
// settings, and instantiate with BothBackEnds().
class OverBothBackEnds : public ::testing::WithParamInterface<int> {
protected:
    OverBothBackEnds() { gHttpRequestManager.UseLibForTests(GetParam()); }
    ~OverBothBackEnds() { gHttpRequestManager.UseLibForTests(0); }

    bool HttpClient() const { return GetParam() == 1; }
};

inline auto BothBackEnds() { return ::testing::Values(8, 1); }

inline std::string BackEndName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 1 ? "HttpClient" : "Network";
}

}  // namespace Test
}  // namespace Meshtide
