#include "ovra/sdp/a_crypto.h"

#include "ovra/core/log.h"
#include "ovra/sdp/attribute_scan.h"

OVRA_LOG_SOURCE("ovra/sdp/a_crypto")

namespace Ovra {
namespace Sdp {
namespace Attributes {

using namespace Scan;

namespace {

constexpr size_t kMaxTagDigits = 9;

bool isNameChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_';
}
bool isVisible(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

Bytes slice(const Bytes& text, size_t from, size_t to) {
    return Bytes(text.Ptr() + from, static_cast<int>(to - from));
}

}  // namespace

crypto::crypto(const Bytes& value) {
    parse(value);
}

Bytes crypto::Render() const {
    Bytes out;
    if (m_Tag.isEmpty() || m_Suite.isEmpty()) return out;
    out << m_Tag << ' ' << m_Suite << ' ';
    bool first = true;
    for (const Types::Attribute& key : m_KeyParams) {
        if (!first) out << ';';
        first = false;
        out << key.Field();
        if (!key.Value().isEmpty()) out << ':' << key.Value();
    }
    for (const Types::Attribute& param : m_SessionParams) out << ' ' << param.Field();
    return out;
}

bool crypto::parse(const Bytes& value) {
    enum State {
        InTag,
        BeforeSuite,
        InSuite,
        BeforeKey,
        InMethod,
        InKeyInfo,
        BeforeSessionParam,
        InSessionParam,
    };
    const auto* p = reinterpret_cast<const unsigned char*>(value.Ptr());
    const size_t n = value.Length();
    State state = InTag;
    size_t fieldStart = 0, methodEnd = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        bool fits = true;
        switch (state) {
        case InTag:
            if (isSeparator(c) && i > fieldStart) {
                m_Tag = slice(value, fieldStart, i);
                state = BeforeSuite;
            } else {
                fits = isDigit(c) && i - fieldStart < kMaxTagDigits;
            }
            break;
        case BeforeSuite:
        case BeforeKey:
            if (isSeparator(c)) break;
            fits = isNameChar(c);
            fieldStart = i;
            state = state == BeforeSuite ? InSuite : InMethod;
            break;
        case InSuite:
            if (isSeparator(c)) {
                m_Suite = slice(value, fieldStart, i);
                state = BeforeKey;
            } else {
                fits = isNameChar(c);
            }
            break;
        case InMethod:
            if (c == ':' && i > fieldStart) {
                methodEnd = i;
                state = InKeyInfo;
            } else {
                fits = isNameChar(c);
            }
            break;
        case InKeyInfo:
            if ((c == ';' || isSeparator(c)) && i > methodEnd + 1) {
                m_KeyParams.Append(Types::Attribute(slice(value, fieldStart, methodEnd),
                                                    slice(value, methodEnd + 1, i)));
                fieldStart = i + 1;
                state = c == ';' ? InMethod : BeforeSessionParam;
            } else {
                fits = isVisible(c) && c != ';';
            }
            break;
        case BeforeSessionParam:
            if (isSeparator(c)) break;
            fits = isVisible(c);
            fieldStart = i;
            state = InSessionParam;
            break;
        case InSessionParam:
            if (isSeparator(c)) {
                m_SessionParams.Append(Types::Attribute(slice(value, fieldStart, i)));
                state = BeforeSessionParam;
            } else {
                fits = isVisible(c);
            }
            break;
        }
        if (!fits) {
            // Never the text: it carries key material.
            OVRA_ERROR << "Error at parsing " << static_cast<unsigned long>(i);
            return false;
        }
    }

    // Complete only right after a key information or a session parameter.
    if (state == InKeyInfo && n > methodEnd + 1) {
        m_KeyParams.Append(Types::Attribute(slice(value, fieldStart, methodEnd),
                                            slice(value, methodEnd + 1, n)));
        return true;
    }
    if (state == InSessionParam) {
        m_SessionParams.Append(Types::Attribute(slice(value, fieldStart, n)));
        return true;
    }
    OVRA_ERROR << "crypto attribute incomplete";
    return false;
}

}  // namespace Attributes
}  // namespace Sdp
}  // namespace Ovra
