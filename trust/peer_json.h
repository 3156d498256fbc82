#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

namespace Trust {

// A peer's or a server's JSON text. Qt 5.15 leaks the earlier value of a
// key that an object repeats, so a document with a repeated key is refused
// before Qt builds it: every reader of such text goes through here.
class PeerJson {
public:
    // The document; a null one where the text is no JSON document or an
    // object repeats a key, with error saying what and at which byte.
    static QJsonDocument read(const QByteArray& text, QString* error = nullptr);
    // The byte offset of the first key an object repeats, or -1.
    static int repeatedKey(const QByteArray& text);
};

}  // namespace Trust
