#include "platform/corlen/sip_service/download_name.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Corlen {
namespace SipService {

namespace {

constexpr int kMaxNameBytes = 255;
constexpr int kMaxExtension = 32;
const char kFallbackName[] = "file";

// Names that open a device on some systems, with or without an extension.
bool isDeviceName(const QString& name) {
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9]|conin\\$|conout\\$)(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

// The base and the extension (with its dot) of a name; a name that is all
// extension, or whose extension is too long to keep, has none.
void split(const QString& name, QString* base, QString* extension) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.size() - dot > kMaxExtension) {
        *base = name;
        extension->clear();
        return;
    }
    *base = name.left(dot);
    *extension = name.mid(dot);
}

// Cut to what a file system takes, keeping the extension.
QString fitted(const QString& base, const QString& extension) {
    QString cut = base;
    while (!cut.isEmpty() && (cut + extension).toUtf8().size() > kMaxNameBytes) cut.chop(1);
    if (cut.isEmpty()) return QString::fromLatin1(kFallbackName);
    return cut + extension;
}

}  // namespace

QString DownloadName::sanitized(const QString& offered) {
    QString name = offered;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    QString clean;
    for (const QChar c : qAsConst(name))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && c.category() != QChar::Other_Format) clean += c;
    clean = clean.trimmed();
    // Leading dots hide a file or climb a folder; trailing ones vanish on
    // some file systems.
    while (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
    while (clean.endsWith(QLatin1Char('.')) || clean.endsWith(QLatin1Char(' '))) clean.chop(1);
    if (clean.isEmpty()) return QString::fromLatin1(kFallbackName);
    if (isDeviceName(clean)) clean.prepend(QLatin1Char('_'));
    QString base, extension;
    split(clean, &base, &extension);
    return fitted(base, extension);
}

QString DownloadName::unique(const QString& folder, const QString& offered, const QSet<QString>& taken) {
    const QDir dir(folder);
    const QString name = sanitized(offered);
    QString base, extension;
    split(name, &base, &extension);
    QString candidate = name;
    for (int n = 1;; ++n) {
        const QString path = dir.filePath(candidate);
        if (!taken.contains(path) && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
        candidate = fitted(base, QStringLiteral(" (%1)").arg(n) + extension);
    }
}

}  // namespace SipService
}  // namespace Corlen
