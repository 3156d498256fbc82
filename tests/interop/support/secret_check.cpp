#include "tests/interop/support/secret_check.h"

#include <gtest/gtest.h>

#include <cctype>

namespace Interop {

namespace {

bool masked(char c) { return c == '*'; }

bool startsWithNoCase(const std::string& text, size_t at, const std::string& word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

// The line's value after "name:" holds a byte that is not an asterisk.
bool clearHeaderValue(const std::string& line, const std::string& name) {
    if (!startsWithNoCase(line, 0, name)) return false;
    size_t i = name.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != ':') return false;
    for (++i; i < line.size(); ++i)
        if (line[i] != ' ' && line[i] != '\t' && !masked(line[i])) return true;
    return false;
}

bool clearInlineKey(const std::string& line) {
    if (line.compare(0, 9, "a=crypto:") != 0) return false;
    for (size_t at = line.find("inline:"); at != std::string::npos;
         at = line.find("inline:", at + 7)) {
        const size_t key = at + 7;
        if (key < line.size() && !masked(line[key]) && line[key] != '|' && line[key] != ';' &&
            line[key] != ' ')
            return true;
    }
    return false;
}

bool clearKeyLine(const std::string& line) {
    for (const char* prefix : {"k=clear:", "k=base64:"}) {
        const std::string p(prefix);
        if (line.compare(0, p.size(), p) != 0) continue;
        for (size_t i = p.size(); i < line.size(); ++i)
            if (!masked(line[i])) return true;
    }
    return false;
}

std::vector<std::string> lines(const std::string& message) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find_first_of("\r\n", start);
        if (end == std::string::npos) end = message.size();
        out.push_back(message.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> findSecrets(const std::vector<std::string>& logLines,
                                     const std::vector<std::string>& passwords) {
    std::vector<std::string> finds;
    for (size_t n = 0; n < logLines.size(); ++n) {
        const std::string& message = logLines[n];
        const std::string where = " in log line " + std::to_string(n + 1);
        for (const std::string& password : passwords)
            if (!password.empty() && message.find(password) != std::string::npos)
                finds.push_back("the run's password" + where);
        for (const std::string& line : lines(message)) {
            // A log line begins with its prefix: the header may follow it.
            for (const char* name : {"authorization", "proxy-authorization"}) {
                const size_t at = [&] {
                    for (size_t i = 0; i + 1 < line.size(); ++i)
                        if ((i == 0 || line[i - 1] == ' ') && startsWithNoCase(line, i, name))
                            return i;
                    return std::string::npos;
                }();
                if (at != std::string::npos && clearHeaderValue(line.substr(at), name))
                    finds.push_back(std::string("an ") + name + " value in the clear" + where);
            }
            if (clearInlineKey(line)) finds.push_back("an \"a=crypto:\" inline key in the clear" + where);
            if (clearKeyLine(line)) finds.push_back("a \"k=\" key in the clear" + where);
        }
    }
    return finds;
}

void expectNoSecrets(const std::vector<std::string>& logLines,
                     const std::vector<std::string>& passwords) {
    for (const std::string& find : findSecrets(logLines, passwords))
        ADD_FAILURE() << "secret check: " << find;
}

}  // namespace Interop
