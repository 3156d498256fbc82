#pragma once

namespace Ovra {
namespace Core {
namespace Logging {

// A log sink registered with the dispatcher. A sink takes a line when the
// flag of the line's level is on; a new sink has every flag off until it is
// registered (registration enables levels 0 to 31).
class Base {
public:
    static constexpr unsigned short kChannelCount = 1024;

    Base();
    virtual ~Base();

    virtual void Start() {}
    virtual void End() {}
    virtual void log(unsigned int sequence, unsigned short level, const char* file, int line,
                     const char* function, const char* text) = 0;

    void enableChannel(unsigned short channel);
    void disableChannel(unsigned short channel);
    // Flags from first up to, not including, last; bounds above 1023 are
    // lowered to 1023 first.
    void enableRange(unsigned short first, unsigned short last);
    void disableRange(unsigned short first, unsigned short last);
    void enableAll();
    void disableAll();
    bool channelEnabled(unsigned short channel) const;

    // The last n characters of a longer name, else the name itself.
    static const char* LimitFilenameLength(const char* name, unsigned int n);

private:
    friend class Dispatcher;
    void setRange(unsigned short first, unsigned short last, bool on);

    Base* m_previous = nullptr;
    Base* m_next = nullptr;
    bool m_channels[kChannelCount];
};

// Fans lines out to the registered sinks, newest first, with a running
// sequence number that only lines some sink took use up. Runs on the thread
// that runs the library; it has no lock.
class Dispatcher {
public:
    Dispatcher();
    virtual ~Dispatcher();

    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    bool addLogger(Base* sink);
    bool removeLogger(Base* sink);
    void log(unsigned short level, const char* file, int line, const char* function,
             const char* text);

    unsigned int sequence() const { return m_sequence; }

private:
    Base* m_first = nullptr;
    unsigned int m_sequence = 1;
};

// The process's dispatcher: set by library start-up, null before and after.
extern Dispatcher* _globalLoggingDispatcher;

void setLoggingDispatcher(Dispatcher* dispatcher);
bool addLogger(Base* sink);
bool removeLogger(Base* sink);

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
