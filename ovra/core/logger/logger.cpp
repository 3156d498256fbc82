#include "ovra/core/logger/logger.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstring>

#include "ovra/core/logger/dispatcher.h"
#include "ovra/core/memory.h"
#include "ovra/string/number.h"

namespace Ovra {
namespace Core {
namespace Logging {
namespace {

constexpr const char kNull[] = "(NULL)";

// Room a piece reserves, terminating NUL included.
constexpr size_t kRoomPointer = 11;
constexpr size_t kRoomInt = 13;
constexpr size_t kRoomLongLong = 22;
constexpr size_t kRoomUnsignedLongLong = 21;
constexpr size_t kRoomSmallInteger = 11;

int pointerDigits(char* dst, const void* pointer) {
    // 64-bit pointers print in full width.
    return numberToString(dst, 16, '0', 2 * sizeof(void*),
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)),
                          false);
}

}  // namespace

Logger::Logger(const char* file, int line, const char* function, unsigned short level,
               bool dispatch)
    : m_file(file),
      m_line(line),
      m_function(function),
      m_level(level),
      m_text(m_inline),
      m_capacity(kInlineSize),
      m_length(0),
      m_dispatcher(dispatch ? _globalLoggingDispatcher : nullptr),
      m_dispatch(dispatch) {
    m_inline[0] = '\0';
}

Logger::~Logger() {
    if (m_dispatch && m_dispatcher)
        m_dispatcher->log(m_level, m_file, m_line, m_function, m_text);
    if (m_text != m_inline) ovra_free(m_text);
}

Logger& Logger::makeReference() { return *this; }

bool Logger::grow(size_t k) {
    const size_t capacity = m_capacity + k + 128;
    char* block;
    if (m_text == m_inline) {
        block = static_cast<char*>(ovra_malloc(capacity));
        if (!block) return false;
        std::memcpy(block, m_inline, m_length + 1);
    } else {
        block = static_cast<char*>(ovra_realloc(m_text, capacity));
        if (!block) return false;
    }
    m_text = block;
    m_capacity = static_cast<unsigned int>(capacity);
    return true;
}

bool Logger::guaranteeSpace(unsigned int n) {
    if (static_cast<size_t>(n) + m_length + 1 < m_capacity) return true;
    return grow(static_cast<size_t>(n) + 1);
}

void Logger::appendPiece(const char* data, size_t n, size_t k) {
    if (isInert()) return;
    if (m_length + k >= m_capacity && !grow(k)) return;
    std::memcpy(m_text + m_length, data, n);
    m_length += static_cast<unsigned int>(n);
    m_text[m_length] = '\0';
}

Logger& Logger::append(const char* data, size_t n) {
    appendPiece(data, n, n + 1);
    return *this;
}

Logger& Logger::operator<<(const char* text) {
    if (!text) text = kNull;
    const size_t n = std::strlen(text);
    appendPiece(text, n, n + 1);
    return *this;
}

Logger& Logger::operator<<(const void* pointer) {
    if (!pointer) return *this << kNull;
    char buffer[40] = {'0', 'x'};
    const int n = pointerDigits(buffer + 2, pointer);
    appendPiece(buffer, static_cast<size_t>(n) + 2, kRoomPointer + 2 * sizeof(void*) - 8);
    return *this;
}

Logger& Logger::operator<<(char c) {
    appendPiece(&c, 1, 2);
    return *this;
}

#define OVRA_LOGGER_NUMBER(T, ROOM)                                   \
    Logger& Logger::operator<<(T value) {                             \
        char buffer[64];                                              \
        const int n = numberToString(buffer, 10, 0, 0, value, false); \
        appendPiece(buffer, static_cast<size_t>(n), ROOM);            \
        return *this;                                                 \
    }

OVRA_LOGGER_NUMBER(signed char, kRoomSmallInteger)
OVRA_LOGGER_NUMBER(unsigned char, kRoomSmallInteger)
OVRA_LOGGER_NUMBER(short, kRoomSmallInteger)
OVRA_LOGGER_NUMBER(unsigned short, kRoomSmallInteger)
OVRA_LOGGER_NUMBER(int, kRoomInt)
OVRA_LOGGER_NUMBER(unsigned int, kRoomSmallInteger)
OVRA_LOGGER_NUMBER(long long, kRoomLongLong)
OVRA_LOGGER_NUMBER(unsigned long long, kRoomUnsignedLongLong)

#undef OVRA_LOGGER_NUMBER

Logger& Logger::operator<<(long value) { return *this << static_cast<long long>(value); }
Logger& Logger::operator<<(unsigned long value) {
    return *this << static_cast<unsigned long long>(value);
}

Logger& Logger::operator<<(bool value) { return *this << (value ? "true" : "false"); }

Logger& Logger::operator<<(const QString& text) { return *this << text.toUtf8(); }

Logger& Logger::operator<<(const QStringList& items) {
    return *this << items.join(QStringLiteral(", "));
}

Logger& Logger::operator<<(const QByteArray& bytes) {
    // Up to the first NUL, as for a C string.
    const size_t n = ::strnlen(bytes.constData(), static_cast<size_t>(bytes.size()));
    appendPiece(bytes.constData(), n, n + 1);
    return *this;
}

Logger& Logger::operator<<(const QUrl& url) {
    return *this << url.toString(QUrl::RemoveUserInfo);
}

Logger& Logger::operator<<(const QObject* object) {
    if (!object) return *this << kNull;
    return *this << object->metaObject()->className() << "("
                 << static_cast<const void*>(object) << ")";
}

Formatter& Logger::operator<<(Formatter& formatter) {
    formatter.m_line = this;
    return formatter;
}

Formatter& Formatter::setOptions(unsigned char base, unsigned char width, char fill) {
    m_base = base;
    m_width = width;
    m_fill = fill;
    return *this;
}

template <typename T>
Logger& Formatter::render(T value) {
    char buffer[64];
    // Widths beyond the buffer would overrun it; no real caller asks for them.
    const int width = m_width > 60 ? 60 : m_width;
    numberToString(buffer, m_base, m_fill, width, value, false);
    return *m_line << static_cast<const char*>(buffer);
}

Logger& Formatter::operator<<(long long value) { return render(value); }
Logger& Formatter::operator<<(unsigned long long value) { return render(value); }

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
