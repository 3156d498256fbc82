#pragma once

#include <QExplicitlySharedDataPointer>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVector>

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"

// One image of a share: a base, covering the whole shared area, or a delta,
// one strip holding its changed rectangles side by side from the left at
// row 0. The picture exists as a decoded image, as PNG or JPEG bytes and as
// the 233 or 234 parts carrying those bytes; each form is built from
// another when first asked for and dropped when the picture changes.
//
// A handle on a record that its copies share (no copy on write); the record
// guards itself with a non-recursive read-write lock, so copies may be used
// from several threads. An operation on two records locks the base before
// the delta.
class TSharingMgr::TShareImage {
public:
    // From received parts, of which only the first is looked at here; the
    // parts are joined when a form is first asked for.
    explicit TShareImage(QList<TSessionMsg> msgs = QList<TSessionMsg>());
    // A base.
    TShareImage(QString shareId, int version, QImage image, int jpegQuality, int pngByteLimit,
                TSessionConfig::EColorDepth colourDepth, QVector<unsigned int> colourTable);
    // A delta: image is the strip of rects; with no rects it is a base.
    TShareImage(QString shareId, int version, QImage image, QList<QRect> rects, int jpegQuality,
                int pngByteLimit, TSessionConfig::EColorDepth colourDepth, QVector<unsigned int> colourTable);
    TShareImage(const TShareImage& other);
    TShareImage& operator=(const TShareImage& other);
    ~TShareImage();

    void setNewBaseImage(QImage image, int version);
    // The tight box of the changed pixels in each block, blocks row by row.
    QList<QRect> calcDeltas(const QImage& newImage, QSize blockSize);
    QByteArray compressedImage();
    void generateMessages();
    // Attaches the image's metadata document to its last part and answers
    // that part; an empty message when there are no parts.
    TSessionMsg setLastMsgJson(QMap<QString, QVariant> handshake);
    // A 238 carrying only that document.
    TSessionMsg nodeOnlyMsg(QMap<QString, QVariant> handshake);
    int msgsDataSize();
    // Appends the parts in order; answers the sum of their lengths.
    int msgs(QList<TSessionMsg>& out);
    bool isJpeg();
    QImage image();
    // Paints the delta diff onto this base when it is the next version.
    void applyDiff(TSharingMgr::TShareImage diff);
    QList<QRect> rects() const;

    // Read by the registry.
    QString shareId() const;
    int version() const;
    bool jpeg() const;
    quint32 changedAt() const;

    class TImpl;

private:
    QExplicitlySharedDataPointer<TImpl> d;
};
