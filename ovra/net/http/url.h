#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
namespace Http {

// An absolute http or https address split into its parts. User information
// is refused; a fragment is accepted and dropped.
class Url {
public:
    Url();
    Url(const Url& other);
    Url& operator=(const Url& other);
    virtual ~Url();

    // Percent-encodes every byte outside the letters, digits and
    // - . _ ~ ! $ & ' ( ) * + , / : ; = ? @ (lowercase hexadecimal).
    static Bytes Encode(const Bytes& bytes);
    // Replaces each "%" and two hexadecimal digits by that byte; an escape
    // that is invalid or cut off stays as written. "+" is kept.
    static Bytes Decode(const Bytes& bytes);

    // A URL's text as log lines show it: without user information, and with
    // each value of its query masked by "*". It reads loosely, so
    // it serves text that failed to parse; from: only what follows that
    // position of the text.
    static Bytes LogForm(const Bytes& text, unsigned long from = 0);

    // True, and valid, when text is a complete URL. Parts the text lacks keep
    // their earlier values.
    bool Parse(const Bytes& text);
    bool Build(const Bytes& host, const Bytes& path, const Bytes& query, bool tls,
               unsigned short port);

    Bytes AsString(bool withHost) const;
    Bytes getHost(bool withPort) const;
    unsigned short getPort() const { return m_Port; }
    const Bytes& getPath() const { return m_Path; }
    const Bytes& getQuery() const { return m_Query; }
    bool IsTls() const { return m_Tls; }
    bool IsValid() const { return m_Valid; }

private:
    unsigned short defaultPort() const { return m_Tls ? 443 : 80; }

    bool m_Tls;
    Bytes m_Host;
    unsigned short m_Port;
    Bytes m_Path;
    Bytes m_Query;
    bool m_Valid;
};

// Writes the log form of AsString(true).
Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Url& url);

}  // namespace Http
}  // namespace Net
}  // namespace Ovra
