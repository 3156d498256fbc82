#include "platform/corlen/xmpp_service/stream_scanner.h"

#include <QDomDocument>

#include <algorithm>

namespace Corlen {
namespace XmppService {

namespace {

const QByteArray kStreamName = QByteArrayLiteral("stream:stream");
const QByteArray kStreamEnd = QByteArrayLiteral("</stream:stream>");
const QByteArray kCData = QByteArrayLiteral("[CDATA[");

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isQuote(char c) { return c == '"' || c == '\''; }
bool endsName(char c) { return isSpace(c) || c == '>' || c == '/'; }

// The library wraps what it reads in the stream's header and end the same
// way; what fails here would stay in its buffer for good.
bool parses(const QByteArray& xml) {
    QDomDocument document;
    return document.setContent(xml, true);
}

}  // namespace

void StreamScanner::reset() { *this = StreamScanner(); }

StreamScanner::Output StreamScanner::feed(const QByteArray& bytes) {
    Output out;
    feed(bytes, out);
    return out;
}

void StreamScanner::feed(const QByteArray& bytes, Output& into) {
    for (const char c : bytes) {
        if (m_Closed) break;
        step(c, into);
    }
}

bool StreamScanner::isStanza() const {
    return m_TopName == "message" || m_TopName == "presence" || m_TopName == "iq";
}

void StreamScanner::hold(char c, Output& out) {
    if (m_Dropping) return;
    m_Held.append(c);
    if (m_Depth == 0 && m_Held.size() > kMaxHeaderBytes)
        close("policy-violation", QStringLiteral("a stream header longer than %1 bytes").arg(kMaxHeaderBytes), out);
    else if (m_Held.size() > kMaxStanzaBytes)
        exceed(QStringLiteral("longer than %1 bytes").arg(kMaxStanzaBytes), out);
}

void StreamScanner::exceed(const QString& why, Output& out) {
    if (m_Dropping) return;
    if (!isStanza()) {
        close("policy-violation", QStringLiteral("an element %1").arg(why), out);
        return;
    }
    m_Dropping = true;
    m_DropReason = QStringLiteral("a <%1> %2").arg(QString::fromUtf8(m_TopName), why);
    m_Held = QByteArray();
    m_Names.clear();
}

void StreamScanner::close(const char* condition, const QString& why, Output& out) {
    m_Closed = true;
    m_Held = QByteArray();
    out.closeCondition = QLatin1String(condition);
    out.closeReason = why;
}

void StreamScanner::step(char c, Output& out) {
    switch (m_State) {
    case State::Text:
        if (c == '<') {
            hold(c, out);
            m_State = State::Markup;
        } else if (m_Depth >= 2) {
            hold(c, out);
        } else if (!isSpace(c)) {
            // Character data between stanzas means nothing; before the
            // stream, it is no stream.
            if (m_Depth == 0) close("not-well-formed", QStringLiteral("text before the stream's header"), out);
        } else if (m_Depth == 1) {
            out.pass.append(c);
        } else if (!m_Held.isEmpty()) {
            hold(c, out);
        }
        return;
    case State::Markup:
        onMarkup(c, out);
        return;
    case State::Bang:
        hold(c, out);
        m_Token.append(c);
        if (!kCData.startsWith(m_Token)) {
            close("restricted-xml", QStringLiteral("a comment or document type"), out);
        } else if (m_Token == kCData) {
            if (m_Depth < 2) close("not-well-formed", QStringLiteral("character data outside a stanza"), out);
            m_State = State::CData;
            m_Ending = 0;
        }
        return;
    case State::CData:
        hold(c, out);
        if (c == ']')
            m_Ending = std::min(m_Ending + 1, 2);
        else if (c == '>' && m_Ending == 2)
            m_State = State::Text;
        else
            m_Ending = 0;
        return;
    case State::Instruction:
        hold(c, out);
        if (c == '>' && m_Ending == 1) {
            onInstruction(out);
            return;
        }
        m_Ending = c == '?' ? 1 : 0;
        if (m_Token.size() < 8) m_Token.append(c);
        return;
    case State::StartName:
        hold(c, out);
        if (!endsName(c)) {
            if (m_Token.size() < kMaxNameBytes)
                m_Token.append(c);
            else
                exceed(QStringLiteral("with a name too long"), out);
            return;
        }
        m_Element = m_Token;
        m_Attributes = 0;
        if (m_Depth == 1 && m_Element != kStreamName) m_TopName = m_Element;
        m_State = State::InTag;
        if (c == '>') onStartTagDone(false, out);
        if (c == '/') m_State = State::SelfClose;
        return;
    case State::InTag:
        hold(c, out);
        if (isSpace(c)) return;
        if (c == '>') {
            onStartTagDone(false, out);
        } else if (c == '/') {
            m_State = State::SelfClose;
        } else if (c == '=' || isQuote(c) || c == '<') {
            close("not-well-formed", QStringLiteral("a broken start tag"), out);
        } else {
            m_Token = QByteArray(1, c);
            m_State = State::AttributeName;
        }
        return;
    case State::AttributeName:
        hold(c, out);
        if (c == '=') {
            m_State = State::BeforeValue;
        } else if (isSpace(c)) {
            m_State = State::BeforeEquals;
        } else if (c == '>' || c == '/' || c == '<' || isQuote(c)) {
            close("not-well-formed", QStringLiteral("an attribute without a value"), out);
        } else if (m_Token.size() < kMaxNameBytes) {
            m_Token.append(c);
        } else {
            exceed(QStringLiteral("with an attribute name too long"), out);
        }
        return;
    case State::BeforeEquals:
        hold(c, out);
        if (c == '=')
            m_State = State::BeforeValue;
        else if (!isSpace(c))
            close("not-well-formed", QStringLiteral("an attribute without a value"), out);
        return;
    case State::BeforeValue:
        hold(c, out);
        if (isQuote(c)) {
            m_Quote = c;
            m_State = State::Value;
            if (++m_Attributes > kMaxAttributes)
                exceed(QStringLiteral("with an element of more than %1 attributes").arg(kMaxAttributes), out);
        } else if (!isSpace(c)) {
            close("not-well-formed", QStringLiteral("an attribute value without quotes"), out);
        }
        return;
    case State::Value:
        hold(c, out);
        if (c == m_Quote)
            m_State = State::InTag;
        else if (c == '<')
            close("not-well-formed", QStringLiteral("'<' in an attribute value"), out);
        return;
    case State::SelfClose:
        hold(c, out);
        if (c == '>')
            onStartTagDone(true, out);
        else
            close("not-well-formed", QStringLiteral("a broken empty element"), out);
        return;
    case State::EndName:
        hold(c, out);
        if (!endsName(c)) {
            m_Token.append(c);
            if (m_Token.size() > kMaxNameBytes) close("not-well-formed", QStringLiteral("an end tag too long"), out);
        } else if (c == '>') {
            onEndTag(out);
        } else if (isSpace(c)) {
            m_State = State::EndTail;
        } else {
            close("not-well-formed", QStringLiteral("a broken end tag"), out);
        }
        return;
    case State::EndTail:
        hold(c, out);
        if (c == '>')
            onEndTag(out);
        else if (!isSpace(c))
            close("not-well-formed", QStringLiteral("a broken end tag"), out);
        return;
    case State::Ended:
        return;
    }
}

void StreamScanner::onMarkup(char c, Output& out) {
    hold(c, out);
    m_Token.clear();
    if (c == '/') {
        m_State = State::EndName;
    } else if (c == '!') {
        m_State = State::Bang;
    } else if (c == '?') {
        m_State = State::Instruction;
        m_Ending = 0;
    } else if (isSpace(c) || c == '>' || c == '<' || c == '=' || isQuote(c)) {
        close("not-well-formed", QStringLiteral("a '<' that starts no tag"), out);
    } else {
        m_Token.append(c);
        m_State = State::StartName;
    }
}

void StreamScanner::onInstruction(Output& out) {
    m_State = State::Text;
    const bool declaration = m_Token.startsWith("xml") && (m_Token.size() == 3 || isSpace(m_Token.at(3)));
    if (!declaration || m_Depth > 1) {
        close("restricted-xml", QStringLiteral("a processing instruction"), out);
        return;
    }
    // The declaration that opens a stream, the first or a new one after
    // encryption or authentication.
    m_Depth = 0;
}

void StreamScanner::onStartTagDone(bool selfClosing, Output& out) {
    m_State = State::Text;
    if (m_Depth == 0 || (m_Depth == 1 && m_Element == kStreamName)) {
        if (m_Element != kStreamName || selfClosing || !parses(m_Held + kStreamEnd)) {
            close("not-well-formed", QStringLiteral("a broken stream header"), out);
            return;
        }
        m_Header = m_Held;
        out.pass.append(m_Held);
        m_Held.clear();
        m_TopName.clear();
        m_Depth = 1;
        return;
    }
    if (selfClosing) {
        if (m_Depth == 1) finishTopLevel(out);
        return;
    }
    ++m_Depth;
    if (!m_Dropping) m_Names.append(m_Element);
    if (m_Depth - 1 > kMaxDepth) exceed(QStringLiteral("nested deeper than %1 elements").arg(kMaxDepth), out);
}

void StreamScanner::onEndTag(Output& out) {
    m_State = State::Text;
    if (m_Depth <= 1) {
        if (m_Depth == 1 && m_Token == kStreamName) {
            out.pass.append(m_Held);
            m_Held.clear();
            m_Depth = 0;
            m_State = State::Ended;
        } else {
            close("not-well-formed", QStringLiteral("an end tag of nothing open"), out);
        }
        return;
    }
    if (!m_Dropping) {
        if (m_Names.isEmpty() || m_Names.last() != m_Token) {
            close("not-well-formed", QStringLiteral("an end tag that does not match"), out);
            return;
        }
        m_Names.removeLast();
    }
    if (--m_Depth == 1) finishTopLevel(out);
}

void StreamScanner::finishTopLevel(Output& out) {
    if (!m_Dropping && !parses(m_Header + m_Held + kStreamEnd)) {
        if (!isStanza()) {
            close("not-well-formed", QStringLiteral("an element that does not parse"), out);
            return;
        }
        m_Dropping = true;
        m_DropReason = QStringLiteral("a <%1> that does not parse").arg(QString::fromUtf8(m_TopName));
    }
    if (m_Dropping) {
        // Counted as handled, answered by no one.
        out.pass.append(QByteArrayLiteral("<iq type='result' id='dropped-") + QByteArray::number(++m_Placeholders) +
                        QByteArrayLiteral("'/>"));
        out.dropped << m_DropReason;
    } else {
        out.pass.append(m_Held);
    }
    m_Dropping = false;
    m_DropReason.clear();
    m_Held = QByteArray();
    m_Names.clear();
    m_TopName.clear();
}

}  // namespace XmppService
}  // namespace Corlen
