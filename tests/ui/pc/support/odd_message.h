#pragma once

#include <QString>
#include <QXmlStreamWriter>
#include <QXmppMessage.h>
#include <QXmppStanza.h>
#include <QXmppUtils.h>

namespace PondrelTest {

// What no library sends: an element nested that deep, or one with that many
// attributes, after the body of a message.
struct OddShape {
    int depth = 0;
    int attributes = 0;
    QXmppMessage::Type type = QXmppMessage::Chat;
    bool withBody = true;
};

// A message written as given, with its odd element after the body.
class OddMessage : public QXmppStanza {
public:
    OddMessage(const QString& to, const QString& body, const OddShape& shape)
        : m_To(to), m_Body(body), m_Shape(shape) {}
    void toXml(QXmlStreamWriter* writer) const override {
        writer->writeStartElement(QStringLiteral("message"));
        writer->writeAttribute(QStringLiteral("to"), m_To);
        writer->writeAttribute(QStringLiteral("type"),
                               m_Shape.type == QXmppMessage::Headline ? QStringLiteral("headline") : QStringLiteral("chat"));
        writer->writeAttribute(QStringLiteral("id"), QXmppUtils::generateStanzaHash(12));
        if (m_Shape.withBody) writer->writeTextElement(QStringLiteral("body"), m_Body);
        if (m_Shape.depth || m_Shape.attributes) {
            writer->writeStartElement(QStringLiteral("x"));
            writer->writeDefaultNamespace(QStringLiteral("urn:example:odd"));
            for (int at = 0; at < m_Shape.attributes; ++at)
                writer->writeAttribute(QStringLiteral("a%1").arg(at), QStringLiteral("v"));
            for (int level = 0; level < m_Shape.depth; ++level) writer->writeStartElement(QStringLiteral("x"));
            for (int level = 0; level <= m_Shape.depth; ++level) writer->writeEndElement();
        }
        writer->writeEndElement();
    }

private:
    QString m_To;
    QString m_Body;
    OddShape m_Shape;
};

}  // namespace PondrelTest
