#pragma once

class QByteArray;
class QMimeData;
class QString;

namespace Utils {

// The MIME data of a drag: data under its type, and as plain text the bytes
// up to the first zero byte, read as Latin-1.
QMimeData* createDragMimeData(const QString& mimeType, const QByteArray& data);

}  // namespace Utils
