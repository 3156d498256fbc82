#include "platform/corlen/data/ft_adapter.h"

#include <QFileInfo>

#include "platform/corlen/configuration/config.h"

namespace Corlen {
namespace Data {

FTAdapter::FTAdapter(const QString& id, QObject* parent) : QObject(parent), m_Id(id) {}

bool FTAdapter::checkFileExistence() const {
    return !m_LocalPath.isEmpty() && QFileInfo(m_LocalPath).isFile();
}

int FTAdapter::getProgress() const {
    if (m_Size <= 0) return 0;
    return static_cast<int>(qBound<qint64>(0, m_Bytes * 100 / m_Size, 100));
}

void FTAdapter::accept(const QUrl& target) {
    m_Accepted << target;
    emit acceptRequested(target);
}

void FTAdapter::cancel() {
    ++m_Cancels;
    emit cancelRequested();
}

bool FTAdapter::isFileSizeTooLarge(const Configuration::Config* config, qint64 size,
                                   bool outgoing) {
    if (!config) return false;
    const qint64 limit =
        config
            ->getValue(outgoing ? Configuration::Config::FileTransferMaxSendSize
                                : Configuration::Config::FileTransferMaxReceiveSize)
            .toLongLong();
    return limit > 0 && size > limit;
}

}  // namespace Data
}  // namespace Corlen
