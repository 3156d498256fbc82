#pragma once

#include <string>
#include <vector>

namespace Interop {

// Header lines of a message inside a scripted sipp scenario's CDATA, each
// indented and on a line of its own (sipp drops the indentation).
inline std::string sippLines(const std::vector<std::string>& headers) {
    std::string out;
    for (const std::string& h : headers) out += "      " + h + "\n";
    return out;
}

// A body the same way, one line of the scenario per line of the body.
inline std::string sippBody(const std::string& body) {
    std::string out;
    size_t at = 0;
    while (at <= body.size()) {
        const size_t end = body.find('\n', at);
        out += "      " + body.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

}  // namespace Interop
