#pragma once

#include "ovra/container/list.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/string/bytes.h"

// The value of an SDES crypto attribute (RFC 4568): tag, suite, key
// parameters (method and opaque key information) and session parameters.
// The key information is key material: it is kept and rendered, never
// split, checked or logged.
namespace Ovra {
namespace Sdp {
namespace Attributes {

class crypto {
public:
    crypto() = default;
    // Parses the value; judge the outcome by the fields.
    explicit crypto(const Bytes& value);

    const Bytes& Tag() const { return m_Tag; }
    const Bytes& Suite() const { return m_Suite; }
    void setTag(const Bytes& tag) { m_Tag = tag; }
    void setSuite(const Bytes& suite) { m_Suite = suite; }

    // field = key method ("inline"), value = key information.
    const Container::List<Types::Attribute>& KeyParams() const { return m_KeyParams; }
    Container::List<Types::Attribute>& KeyParams() { return m_KeyParams; }
    // field = the whole parameter, value empty.
    const Container::List<Types::Attribute>& SessionParams() const { return m_SessionParams; }
    Container::List<Types::Attribute>& SessionParams() { return m_SessionParams; }

    // "<tag> <suite> <key params joined by ;>[ <session params>]"; empty
    // without tag or suite.
    Bytes Render() const;
    // Overwrites tag and suite and appends parameters; true on a complete
    // value.
    bool parse(const Bytes& value);

private:
    Bytes m_Tag;
    Bytes m_Suite;
    Container::List<Types::Attribute> m_KeyParams;
    Container::List<Types::Attribute> m_SessionParams;
};

}  // namespace Attributes
}  // namespace Sdp
}  // namespace Ovra
