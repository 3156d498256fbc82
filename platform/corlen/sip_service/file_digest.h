#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace Corlen {
namespace SipService {

// A file's SHA-1, read on a thread of its own so that a large file keeps the
// windows answering; done() comes on the thread that started it. Deleting
// the digest stops the reading.
class FileDigest : public QObject {
    Q_OBJECT
public:
    explicit FileDigest(const QString& path, QObject* parent = nullptr);
    ~FileDigest() override;

    void start();

signals:
    // readable false: the file could not be read to its end.
    void done(bool readable, const QByteArray& sha1Hex);

private:
    struct Work {
        QString path;
        std::atomic<bool> stopped{false};
        bool readable = false;
        QByteArray sha1Hex;
    };
    std::shared_ptr<Work> m_Work;
};

}  // namespace SipService
}  // namespace Corlen
