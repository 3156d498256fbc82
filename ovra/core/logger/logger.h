#pragma once

#include <cstddef>

class QString;
class QStringList;
class QByteArray;
class QUrl;
class QObject;

namespace Ovra {
namespace Core {
namespace Logging {

class Dispatcher;
class Formatter;

// Log-line level numbers; any other value is written as info.
enum Level : unsigned short {
    LevelTrace = 0,
    LevelDebug = 1,
    LevelInfo = 2,
    LevelWarning = 3,
    LevelError = 4,
    LevelFatal = 5,
};

// One log line being built by one statement. Pieces are appended with
// operator<<; the line is handed on when the object is destroyed at the end of
// the statement. Typical lines fit the inline buffer and never allocate.
class Logger {
public:
    Logger(const char* file, int line, const char* function, unsigned short level,
           bool dispatch);
    virtual ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    virtual Logger& makeReference();

    // Makes room for n more bytes; false when memory ran out.
    bool guaranteeSpace(unsigned int n);

    Logger& operator<<(const char* text);
    Logger& operator<<(const void* pointer);
    Logger& operator<<(char c);
    Logger& operator<<(signed char value);
    Logger& operator<<(unsigned char value);
    Logger& operator<<(short value);
    Logger& operator<<(unsigned short value);
    Logger& operator<<(int value);
    Logger& operator<<(unsigned int value);
    Logger& operator<<(long value);
    Logger& operator<<(unsigned long value);
    Logger& operator<<(long long value);
    Logger& operator<<(unsigned long long value);
    Logger& operator<<(bool value);
    Logger& operator<<(const QString& text);
    Logger& operator<<(const QStringList& items);
    Logger& operator<<(const QByteArray& bytes);
    Logger& operator<<(const QUrl& url);
    Logger& operator<<(const QObject* object);
    Formatter& operator<<(Formatter& formatter);

    // Appends n raw bytes (NULs included) as one piece; for the free
    // operators of the library's own types.
    Logger& append(const char* data, size_t n);

    const char* text() const { return m_text; }
    unsigned int length() const { return m_length; }
    unsigned short level() const { return m_level; }
    const char* file() const { return m_file; }
    int line() const { return m_line; }
    const char* function() const { return m_function; }

protected:
    bool isInert() const { return m_dispatch && !m_dispatcher; }

private:
    // Copies n bytes in, reserving k bytes of room (the piece's own rule).
    void appendPiece(const char* data, size_t n, size_t k);
    bool grow(size_t k);

    static constexpr unsigned int kInlineSize = 128;

    const char* m_file;
    int m_line;
    const char* m_function;
    unsigned short m_level;
    char m_inline[kInlineSize];
    char* m_text;
    unsigned int m_capacity;
    unsigned int m_length;
    Dispatcher* m_dispatcher;
    bool m_dispatch;
};

// Renders one number with a base, width and fill into the line it is bound
// to: line << formatter.setOptions(16, 4, '0') << value.
class Formatter {
public:
    Formatter() = default;

    Formatter& setOptions(unsigned char base, unsigned char width, char fill);

    Logger& operator<<(long long value);
    Logger& operator<<(unsigned long long value);
    Logger& operator<<(int value) { return *this << static_cast<long long>(value); }
    Logger& operator<<(long value) { return *this << static_cast<long long>(value); }
    Logger& operator<<(unsigned int value) {
        return *this << static_cast<unsigned long long>(value);
    }
    Logger& operator<<(unsigned long value) {
        return *this << static_cast<unsigned long long>(value);
    }

private:
    friend class Logger;
    template <typename T>
    Logger& render(T value);

    Logger* m_line = nullptr;
    unsigned char m_base = 10;
    unsigned char m_width = 0;
    char m_fill = ' ';
};

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
