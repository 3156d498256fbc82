#include "ui/pc/Utils/drag_data.h"

#include <QMimeData>

namespace Utils {

QMimeData* createDragMimeData(const QString& mimeType, const QByteArray& data) {
    auto* mime = new QMimeData;
    mime->setData(mimeType, data);
    const int end = data.indexOf('\0');
    mime->setText(QString::fromLatin1(end < 0 ? data : data.left(end)));
    return mime;
}

}  // namespace Utils
