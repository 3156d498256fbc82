#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_working_dir.h"

namespace Ovra {
namespace Test {

struct CapturedLine {
    std::string logger;   // log4cxx logger name, the line's channel
    int level;            // log4cxx level number
    std::string message;  // the whole text, prefix included
};

// Turns file logging on with a configuration that writes nowhere, and keeps
// every line that reaches log4cxx in memory so tests can assert exact texts.
// Owns a temporary working directory for the configuration file.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLine> lines() const;
    std::vector<std::string> messages() const;
    // True when some line's message contains the text.
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    void clear();

    const TempWorkingDir& dir() const { return m_dir; }

    // The level numbers log4cxx uses.
    static int trace();
    static int debug();
    static int info();
    static int warn();
    static int error();
    static int fatal();

private:
    class Appender;
    TempWorkingDir m_dir;
    std::shared_ptr<Appender> m_appender;
};

}  // namespace Test
}  // namespace Ovra
