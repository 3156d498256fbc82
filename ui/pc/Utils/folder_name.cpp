#include "ui/pc/Utils/folder_name.h"

#include <QCryptographicHash>
#include <QString>

namespace Utils {
namespace {

// The longest file name the usual file systems take (NAME_MAX), in bytes.
constexpr int kLongestName = 255;
// A shortened name is as much of its encoding as fits before "~" and the
// hash (SHA-256 in hex), so the folder still shows whose it is.
constexpr int kHashLength = 64;
constexpr int kKeptPrefix = kLongestName - 1 - kHashLength;

QString percentEncoded(const QByteArray& utf8) {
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

}  // namespace

QString safeFolderName(const QString& userName) {
    // Percent-encoding with '%' itself always encoded keeps the mapping
    // reversible. A leading dot is encoded as well, which rules out "." and
    // ".." and hidden folders; the empty name gets the one text no encoding
    // produces.
    if (userName.isEmpty()) return QStringLiteral("%");
    const QByteArray utf8 = userName.toUtf8();
    const QString encoded = percentEncoded(utf8);
    if (encoded.size() <= kLongestName) return encoded;

    // Too long to be a file name: a prefix and a hash of the whole name. The
    // encoding never writes '~', so no shortened name meets a plain one, and
    // the hash keeps it the same at every start.
    int keep = kKeptPrefix;
    const int lastEscape = encoded.lastIndexOf(QLatin1Char('%'), keep - 1);
    if (lastEscape >= 0 && lastEscape > keep - 3) keep = lastEscape;  // never half an escape
    const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex();
    return encoded.left(keep) + QLatin1Char('~') + QString::fromLatin1(hash);
}

}  // namespace Utils
