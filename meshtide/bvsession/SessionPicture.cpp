#include "meshtide/bvsession/SessionPicture.h"

#include <QFileInfo>
#include <QPixmap>

TSessionPicture::TSessionPicture(const QString& path) {
    QImage image(path);
    if (!image.isNull()) fRecord = QSharedPointer<const TRecord>::create(TRecord{image, QFileInfo(path).fileName()});
}

TSessionPicture::TSessionPicture(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    if (!image.isNull()) fRecord = QSharedPointer<const TRecord>::create(TRecord{image, QString()});
}
