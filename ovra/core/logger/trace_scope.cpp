#include "ovra/core/logger/trace_scope.h"

#include <cstring>

#include "ovra/core/log.h"

namespace Ovra {
namespace Core {
namespace Logging {
namespace {

// The text before the first zero byte, also for strings that have none.
Ovra::Bytes upToNul(const Ovra::Bytes& name) {
    if (name.isNull()) return Ovra::Bytes();
    const void* zero = std::memchr(name.Ptr(), 0, name.Length());
    const unsigned long n =
        zero ? static_cast<unsigned long>(static_cast<const char*>(zero) - name.Ptr())
             : name.Length();
    return n ? Ovra::Bytes(name.Ptr(), static_cast<int>(n)) : Ovra::Bytes("", -1);
}

}  // namespace

QRecursiveMutex CTraceScope::m_Mutex;
std::map<Qt::HANDLE, int> CTraceScope::m_Indentation;

unsigned char CTraceScope::getIndentation() {
    QMutexLocker lock(&m_Mutex);
    return static_cast<unsigned char>(m_Indentation[QThread::currentThreadId()] & 0xff);
}

int CTraceScope::adjustDepth(int delta) {
    int& depth = m_Indentation[QThread::currentThreadId()];
    depth += delta;
    return depth;
}

CTraceScope::CTraceScope(const char* name, const char* file, int line, bool timed,
                         const char* channel)
    : m_Name(name), m_File(file), m_Channel(channel), m_Line(line), m_Start(nullptr) {
    enter(timed);
}

CTraceScope::CTraceScope(const Ovra::Bytes& name, const char* file, int line, bool timed,
                         const char* channel)
    : m_Name(upToNul(name)), m_File(file), m_Channel(channel), m_Line(line), m_Start(nullptr) {
    enter(timed);
}

void CTraceScope::enter(bool timed) {
    QMutexLocker lock(&m_Mutex);
    ApacheLogger(m_File.Ptr(), m_Line, "", LevelDebug, m_Channel.Ptr()).makeReference()
        << "Entering " << m_Name;
    if (timed) m_Start = new Ovra::Events::TimeStamp;
    adjustDepth(1);
}

CTraceScope::~CTraceScope() {
    QMutexLocker lock(&m_Mutex);
    adjustDepth(-1);
    if (m_Start) m_Name << " operation took " << m_Start->AgeInMilliseconds() << " ms";
    ApacheLogger(m_File.Ptr(), m_Line, "", LevelDebug, m_Channel.Ptr()).makeReference()
        << "Leaving " << m_Name;
    delete m_Start;
    m_Start = nullptr;
}

CTraceClassScope::CTraceClassScope(const char* className, unsigned int size, const char* file,
                                   int line)
    : m_File(file), m_Line(line) {
    m_Description << className << " object " << static_cast<const void*>(this) << "(size " << size
                  << " bytes)";
    ApacheLogger(m_File.Ptr(), m_Line, "", LevelDebug, "AppLogger").makeReference()
        << m_Description << " constructed";
}

CTraceClassScope::~CTraceClassScope() {
    ApacheLogger(m_File.Ptr(), m_Line, "", LevelDebug, "AppLogger").makeReference()
        << m_Description << " destructed";
}

ExecTime::ExecTime(const char* name, const char* file, int line, const char* function,
                   const char* channel)
    : m_Name(name), m_File(file), m_Line(line), m_Function(function), m_Channel(channel) {}

ExecTime::~ExecTime() {
    const long long ms = m_Start.AgeInMilliseconds();
    if (ms < 2) return;
    ApacheLogger(m_File, m_Line, m_Function, ms < 2000 ? LevelTrace : LevelWarning, m_Channel)
            .makeReference()
        << m_Name << " took: " << ms << "ms";
}

void ExecTime::updateTimeStamp(const Ovra::Events::TimeStamp& a, const Ovra::Events::TimeStamp& b) {
    // Among equal ages the own start wins, then b.
    Ovra::Events::TimeStamp oldest = m_Start;
    if (b.AgeInMilliseconds() > oldest.AgeInMilliseconds()) oldest = b;
    if (a.AgeInMilliseconds() > oldest.AgeInMilliseconds()) oldest = a;
    m_Start = oldest;
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
