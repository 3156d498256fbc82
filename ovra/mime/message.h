#pragma once

#include "ovra/container/list.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Mime {

// One header parameter; a parameter without a value has an empty one.
class Param {
public:
    void setName(const Bytes& name) { m_Name = name; }
    void setValue(const Bytes& value) { m_Value = value; }
    const Bytes& getName() const { return m_Name; }
    const Bytes& getValue() const { return m_Value; }

private:
    Bytes m_Name;
    Bytes m_Value;
};

// One header field: the value up to its first parameter, then the
// parameters in order of appearance.
class Header {
public:
    void setName(const Bytes& name) { m_Name = name; }
    void setValue(const Bytes& value) { m_Value = value; }
    const Bytes& getName() const { return m_Name; }
    const Bytes& getValue() const { return m_Value; }
    Container::List<Param>& getParams() { return m_Params; }
    const Container::List<Param>& getParams() const { return m_Params; }

    // Appends the field with its CRLF; every non-empty parameter value is
    // written quoted.
    void Render(Bytes& out) const;

private:
    Bytes m_Name;
    Bytes m_Value;
    Container::List<Param> m_Params;
};

// One MIME part: header fields, an empty line, the content as octets.
class Body {
public:
    void setBody(const Bytes& body) { m_Body = body; }
    const Bytes& getBody() const { return m_Body; }
    Container::List<Header>& getHeaders() { return m_Headers; }
    const Container::List<Header>& getHeaders() const { return m_Headers; }

    // A copy of the first header of that name, any ASCII case; an empty
    // header when there is none.
    Header getHeader(const Bytes& name) const;

    void Render(Bytes& out) const;
    // Appends the header fields read to those already held and takes the
    // content after the empty line. False on a syntax error or a text that
    // ends inside the header block; the fields read before the stop stay.
    bool Parse(const Bytes& text);

private:
    Bytes m_Body;
    Container::List<Header> m_Headers;
};

// A multipart body split and joined at a boundary (stored without "--").
class Message {
public:
    void setPreamble(const Bytes& text) { m_Preamble = text; }
    void setEpilogue(const Bytes& text) { m_Epilogue = text; }
    void setBoundary(const Bytes& boundary) { m_Boundary = boundary; }
    const Bytes& getPreamble() const { return m_Preamble; }
    const Bytes& getEpilogue() const { return m_Epilogue; }
    const Bytes& getBoundary() const { return m_Boundary; }
    Container::List<Body>& getParts() { return m_Parts; }
    const Container::List<Body>& getParts() const { return m_Parts; }

    // Without a boundary one is looked for in a Content-Type at the start of
    // the text. Parts are appended to those already held; true only when a
    // closing delimiter ends the text's parts.
    bool Parse(const Bytes& text);
    Bytes Render() const;

    // Append random boundary characters and return the boundary.
    const Bytes& generateBoundary();
    const Bytes& generatePrettyBoundary();

private:
    bool findBoundary(const Bytes& text);

    Bytes m_Preamble;
    Bytes m_Epilogue;
    Bytes m_Boundary;
    Container::List<Body> m_Parts;
};

}  // namespace Mime
}  // namespace Ovra
