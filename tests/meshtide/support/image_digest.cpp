#include "tests/meshtide/support/image_digest.h"

#include <QCryptographicHash>

namespace TestSupport {

QString imageDigest(const QImage& image) {
    if (image.isNull()) return QStringLiteral("none");
    const QImage colours = image.convertToFormat(QImage::Format_RGB888);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Rows only: a row's padding is no colour.
    const int rowBytes = colours.width() * 3;
    for (int y = 0; y < colours.height(); ++y)
        hash.addData(reinterpret_cast<const char*>(colours.constScanLine(y)), rowBytes);
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace TestSupport
