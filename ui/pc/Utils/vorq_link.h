#pragma once

#include <QByteArray>
#include <QString>

namespace Utils {

// The program's own links: "vorq:" followed by the Base64 of name="value"
// tags joined by ";". The call tag carries a room's access codes, so a link
// is only ever logged through forLog().
namespace VorqLink {

struct Tags {
    QString call;      // the room's bridge as a SIP address with its access codes
    QString chat;      // the room's group chat address
    QString meshtide;  // the room's collaboration address
    QString jid;       // the room owner's chat address
};

// Base64 text decoded leniently (what is not of the alphabet skipped,
// left-over bits dropped), cut at the first zero byte and read as UTF-8.
QString fromBase64Text(const QByteArray& base64);
// Whether the text is a link of this scheme (compared without case).
bool isVorqLink(const QString& text);
// The link's tag text: the whole link, scheme included, as fromBase64Text
// reads it.
QString decode(const QString& link);
// The value of one tag of a decoded text, found case-sensitively by its name,
// "=" and a double quote, up to the next double quote; empty without one.
QString tagValue(const QString& decoded, const QString& name);
Tags read(const QString& link);
// Leaves out empty tags with their separators; the tag text goes out as
// Latin-1 ("?" for what it lacks).
QString write(const Tags& tags);
// The line a log may hold about the link: the tags it carries with their
// values masked, as in vorq:call="***";chat="***".
QString forLog(const QString& link);

}  // namespace VorqLink
}  // namespace Utils
