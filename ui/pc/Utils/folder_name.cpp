#include "ui/pc/Utils/folder_name.h"

#include <QString>

namespace Utils {

QString safeFolderName(const QString& userName) {
    // Percent-encoding with '%' itself always encoded keeps the mapping
    // reversible. A leading dot is encoded as well, which rules out "." and
    // ".." and hidden folders; the empty name gets the one text no encoding
    // produces.
    if (userName.isEmpty()) return QStringLiteral("%");
    const QByteArray utf8 = userName.toUtf8();
    QString result;
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '@' ||
                           c == '+' || (c == '.' && i > 0);
        if (plain)
            result += QLatin1Char(c);
        else
            result += QLatin1Char('%') +
                      QString::number(static_cast<unsigned char>(c), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return result;
}

}  // namespace Utils
