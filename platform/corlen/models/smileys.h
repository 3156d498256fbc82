#pragma once

#include <QString>
#include <QStringList>

#include "ovra/core/refcount.h"

namespace Corlen {
namespace Models {

// The session's smileys: text codes and their pictures, shared by reference
// count. A code's identifier is one private-use character, which neither
// escaping nor link detection touches.
class SmileysPtr : public Ovra::Core::RefCountable {
public:
    SmileysPtr() = default;

    QStringList codes() const { return m_Codes; }
    void addCode(const QString& code) { m_Codes << code; }
    // Appends the codes of a table file ("<smiley text=...>" elements, in
    // the order that numbers their pictures); false, adding nothing, when
    // the file cannot be read, is no such table or holds too many.
    bool loadTable(const QString& path);

    // The text with each smiley code replaced by its identifier.
    QString replaceSmileysWithUid(QString text) const {
        for (int i = 0; i < m_Codes.size(); ++i) text.replace(m_Codes.at(i), uid(i));
        return text;
    }
    // The text with each identifier replaced by an image of that size.
    QString replaceUidsWithImgs(QString text, int width, int height) const {
        for (int i = 0; i < m_Codes.size(); ++i)
            text.replace(uid(i), QStringLiteral("<img class='smiley' width=\"%1\" height=\"%2\" "
                                                "src=\"qrc:/smileys/%3.png\" />")
                                     .arg(width)
                                     .arg(height)
                                     .arg(i));
        return text;
    }

    // Identifiers are private-use characters: the table stays within them.
    static constexpr int kMaxCodes = 0x1900;

private:
    static QString uid(int index) { return QString(QChar(0xE000 + index)); }

    QStringList m_Codes;
};

}  // namespace Models
}  // namespace Corlen
