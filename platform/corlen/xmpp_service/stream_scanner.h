#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Corlen {
namespace XmppService {

// Reads the server's stream bytes before the library builds a document of
// them: each top-level element is held until it ends and only then handed
// on, whole and checked, so the library parses complete stanzas within the
// bounds below and nothing else. A stanza past a bound, or one the library
// could not parse, is left out; in its place goes an empty result the
// library counts as handled, so the server's count of handled stanzas
// stays right. What no stream may carry closes the stream, with the
// condition to tell the server.
class StreamScanner {
public:
    // Elements open in one stanza, the stanza itself one of them.
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxAttributes = 64;
    static constexpr int kMaxStanzaBytes = 4 * 1024 * 1024;
    static constexpr int kMaxHeaderBytes = 16 * 1024;
    static constexpr int kMaxNameBytes = 512;

    struct Output {
        // For the library, in order: whole stream headers, stanzas and
        // placeholders, whitespace, the stream's end.
        QByteArray pass;
        // Why each left-out stanza was left out.
        QStringList dropped;
        // An RFC 6120 stream error condition when the stream must close,
        // with the reason for the log.
        QString closeCondition;
        QString closeReason;
    };

    // A new connection or stream: what was held is forgotten.
    void reset();
    Output feed(const QByteArray& bytes);
    // The same, added to what an earlier feed gave.
    void feed(const QByteArray& bytes, Output& into);
    bool isClosed() const { return m_Closed; }

private:
    enum class State {
        Text,
        Markup,       // after '<'
        Bang,         // after "<!"
        CData,
        Instruction,  // after "<?"
        StartName,
        EndName,
        EndTail,
        InTag,
        AttributeName,
        BeforeEquals,
        BeforeValue,
        Value,
        SelfClose,
        Ended,
    };

    void step(char c, Output& out);
    void hold(char c, Output& out);
    void onMarkup(char c, Output& out);
    void onStartTagDone(bool selfClosing, Output& out);
    void onEndTag(Output& out);
    void onInstruction(Output& out);
    void countAttribute(Output& out);
    void exceed(const QString& why, Output& out);
    void finishTopLevel(Output& out);
    void close(const char* condition, const QString& why, Output& out);
    bool isStanza() const;

    State m_State = State::Text;
    // Open elements, the stream's root one of them.
    int m_Depth = 0;
    // The bytes of what is being read at the top level (the prolog and
    // header, or one element), handed on when it is complete.
    QByteArray m_Held;
    QByteArray m_Header;
    QByteArray m_Token;
    QByteArray m_Element;
    QByteArray m_TopName;
    QVector<QByteArray> m_Names;
    int m_Attributes = 0;
    char m_Quote = 0;
    // The "?>", "]]>" or "/>" ending matched so far.
    int m_Ending = 0;
    bool m_Dropping = false;
    QString m_DropReason;
    bool m_Closed = false;
    int m_Placeholders = 0;
};

}  // namespace XmppService
}  // namespace Corlen
