#include "platform/corlen/sip_service/file_digest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QThread>

namespace Corlen {
namespace SipService {

namespace {

constexpr qint64 kPiece = 1 << 20;

}  // namespace

FileDigest::FileDigest(const QString& path, QObject* parent) : QObject(parent), m_Work(std::make_shared<Work>()) {
    m_Work->path = path;
}

FileDigest::~FileDigest() { m_Work->stopped = true; }

void FileDigest::start() {
    const std::shared_ptr<Work> work = m_Work;
    QThread* reader = QThread::create([work] {
        QFile file(work->path);
        if (!file.open(QIODevice::ReadOnly)) return;
        QCryptographicHash sha1(QCryptographicHash::Sha1);
        QByteArray piece;
        while (!work->stopped) {
            piece = file.read(kPiece);
            if (piece.isEmpty()) break;
            sha1.addData(piece);
        }
        work->readable = !work->stopped && file.error() == QFileDevice::NoError && file.atEnd();
        if (work->readable) work->sha1Hex = sha1.result().toHex();
    });
    // The thread outlives a digest deleted meanwhile, then goes by itself.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, work] { emit done(work->readable, work->sha1Hex); });
    reader->start();
}

}  // namespace SipService
}  // namespace Corlen
