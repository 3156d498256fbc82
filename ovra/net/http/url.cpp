#include "ovra/net/http/url.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/core/logger/logger.h"

OVRA_LOG_SOURCE_CHANNEL("url", "HttpLogger")

namespace Ovra {
namespace Net {
namespace Http {

namespace {

bool keptByEncode(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("-._~!$&'()*+,/:;=?@", c) != nullptr;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Url::Url() : m_Tls(false), m_Port(80), m_Valid(false) {}

Url::Url(const Url& other) = default;

Url& Url::operator=(const Url& other) {
    if (this != &other) {
        m_Tls = other.m_Tls;
        m_Host = other.m_Host;
        m_Port = other.m_Port;
        m_Path = other.m_Path;
        m_Query = other.m_Query;
        m_Valid = other.m_Valid;
    }
    return *this;
}

Url::~Url() = default;

Bytes Url::Encode(const Bytes& bytes) {
    static const char kHex[] = "0123456789abcdef";
    if (bytes.isNull()) return Bytes();
    Bytes out;
    out.Preallocate(bytes.Length());
    for (unsigned long i = 0; i < bytes.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (keptByEncode(c)) {
            out << static_cast<char>(c);
        } else {
            const char escape[3] = {'%', kHex[c >> 4], kHex[c & 15]};
            out.Append(escape, 3);
        }
    }
    return out;
}

Bytes Url::Decode(const Bytes& bytes) {
    if (bytes.isNull()) return Bytes();
    Bytes out;
    out.Preallocate(bytes.Length());
    const unsigned long n = bytes.Length();
    for (unsigned long i = 0; i < n; ++i) {
        const char c = bytes[i];
        const int high = c == '%' && i + 2 < n ? hexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(bytes[i + 2]) : -1;
        if (low >= 0) {
            out << static_cast<char>(high << 4 | low);
            i += 2;
        } else {
            out << c;
        }
    }
    return out;
}

namespace {

enum class LogFate : unsigned char { Keep, Mask, Drop };

// The fate of each byte of a URL in its log form.
std::vector<LogFate> logFates(const char* p, unsigned long n) {
    std::vector<LogFate> fate(n, LogFate::Keep);
    const std::string_view text(p, n);
    const size_t scheme = text.find("://");
    const size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
    size_t authorityEnd = text.find_first_of("/?#", authority);
    if (authorityEnd == std::string_view::npos) authorityEnd = n;
    const size_t at = text.substr(0, authorityEnd).rfind('@');
    if (at != std::string_view::npos && at >= authority)
        std::fill(fate.begin() + authority, fate.begin() + at + 1, LogFate::Drop);
    // The query: "name=value" items, each value masked; an item without "="
    // is all value. The fragment never leaves this side.
    size_t queryEnd = text.find('#', authorityEnd);
    if (queryEnd == std::string_view::npos) queryEnd = n;
    const std::string_view query = text.substr(0, queryEnd);
    for (size_t item = query.find('?', authorityEnd); item != std::string_view::npos;) {
        const size_t start = item + 1;
        size_t end = query.find_first_of("&;", start);
        if (end == std::string_view::npos) end = queryEnd;
        const size_t equals = query.substr(0, end).find('=', start);
        const size_t value = equals == std::string_view::npos ? start : equals + 1;
        std::fill(fate.begin() + value, fate.begin() + end, LogFate::Mask);
        item = end < queryEnd ? end : std::string_view::npos;
    }
    return fate;
}

}  // namespace

Bytes Url::LogForm(const Bytes& text, unsigned long from) {
    const unsigned long n = text.Length();
    if (from >= n) return Bytes("");
    const std::vector<LogFate> fate = logFates(text.Ptr(), n);
    Bytes out;
    out.Preallocate(n - from);
    for (unsigned long i = from; i < n; ++i) {
        if (fate[i] == LogFate::Keep)
            out << text.Ptr()[i];
        else if (fate[i] == LogFate::Mask)
            out << '*';
    }
    return out;
}

bool Url::Build(const Bytes& host, const Bytes& path, const Bytes& query, bool tls,
                unsigned short port) {
    Bytes text(tls ? "https://" : "http://");
    text << host;
    if (port != (tls ? 443 : 80)) text << ':' << port;
    text << path << '?' << query;
    OVRA_INFO << "Parsing '" << LogForm(text) << "'";
    return Parse(text);
}

Bytes Url::AsString(bool withHost) const {
    Bytes out;
    if (withHost) {
        if (m_Host.isEmpty()) return Bytes();
        out << (m_Tls ? "https" : "http") << "://" << m_Host;
        if (m_Port != defaultPort()) out << ':' << m_Port;
    }
    out << m_Path;
    if (!m_Query.isEmpty()) out << '?' << m_Query;
    return out;
}

Bytes Url::getHost(bool withPort) const {
    Bytes out(m_Host);
    if (withPort) out << ':' << m_Port;
    return out;
}

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Url& url) {
    return line << Url::LogForm(url.AsString(true));
}

}  // namespace Http
}  // namespace Net
}  // namespace Ovra
