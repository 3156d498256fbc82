#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace Meshtide {
namespace Test {

// The non-empty lines of a peer's log file; none while it is missing.
inline QStringList LinesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace Test
}  // namespace Meshtide
