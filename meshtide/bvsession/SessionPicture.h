#pragma once

#include <QImage>
#include <QSharedPointer>
#include <QString>

class QPixmap;

// One participant picture: a small shared value, invalid when it holds no
// image.
class TSessionPicture {
public:
    TSessionPicture() = default;
    // Loaded from the file, its format read from the content.
    explicit TSessionPicture(const QString& path);
    explicit TSessionPicture(const QPixmap& pixmap);

    bool IsValid() const { return fRecord && !fRecord->image.isNull(); }
    QImage GetImage() const { return fRecord ? fRecord->image : QImage(); }
    int GetWidth() const { return IsValid() ? fRecord->image.width() : 0; }
    int GetHeight() const { return IsValid() ? fRecord->image.height() : 0; }
    QString GetFileName() const { return fRecord ? fRecord->fileName : QString(); }

private:
    struct TRecord {
        QImage image;
        QString fileName;
    };
    QSharedPointer<const TRecord> fRecord;
};
