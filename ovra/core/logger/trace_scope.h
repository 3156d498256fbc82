#pragma once

#include <QMutex>
#include <QThread>
#include <map>

#include "ovra/events/timestamp.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Core {
namespace Logging {

// Trace scopes log the entry and exit of a block and indent every line the
// calling thread writes while the block is open. The per-thread depth lives
// here because every line prefix reads it.
class CTraceScope {
public:
    // Logs "Entering " and the name at debug level; a timed scope also
    // reports on leaving how long it was open.
    CTraceScope(const char* name, const char* file, int line, bool timed = false,
                const char* channel = "AppLogger");
    CTraceScope(const Ovra::Bytes& name, const char* file, int line, bool timed = false,
                const char* channel = "AppLogger");
    virtual ~CTraceScope();

    CTraceScope(const CTraceScope&) = delete;
    CTraceScope& operator=(const CTraceScope&) = delete;

    // The calling thread's number of open scopes, modulo 256.
    static unsigned char getIndentation();

    // Guards m_Indentation. Recursive: a scope holds it while it writes its
    // own line, whose prefix takes it again.
    static QRecursiveMutex m_Mutex;
    static std::map<Qt::HANDLE, int> m_Indentation;

protected:
    // Changes the calling thread's depth; the caller holds m_Mutex.
    static int adjustDepth(int delta);

private:
    void enter(bool timed);

    Ovra::Bytes m_Name;
    Ovra::Bytes m_File;
    Ovra::Bytes m_Channel;
    int m_Line;
    Ovra::Events::TimeStamp* m_Start;
};

// Logs the construction and destruction of the object it is a member of.
class CTraceClassScope {
public:
    CTraceClassScope(const char* className, unsigned int size, const char* file, int line);
    virtual ~CTraceClassScope();

    CTraceClassScope(const CTraceClassScope&) = delete;
    CTraceClassScope& operator=(const CTraceClassScope&) = delete;

private:
    Ovra::Bytes m_Description;
    Ovra::Bytes m_File;
    int m_Line;
};

// Logs how long a block took, when that was 2 ms or more: at trace level
// below 2 s, as a warning from then on. The texts are not copied.
class ExecTime {
public:
    ExecTime(const char* name, const char* file, int line, const char* function,
             const char* channel);
    ~ExecTime();

    ExecTime(const ExecTime&) = delete;
    ExecTime& operator=(const ExecTime&) = delete;

    // Starts the measurement at the oldest of the own start, a and b.
    void updateTimeStamp(const Ovra::Events::TimeStamp& a, const Ovra::Events::TimeStamp& b);

private:
    Ovra::Events::TimeStamp m_Start;
    const char* m_Name;
    const char* m_File;
    int m_Line;
    const char* m_Function;
    const char* m_Channel;
};

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
