#pragma once

#include <QString>
#include <QStringList>

#include "platform/corlen/controllers/controllers.h"

namespace TestSupport {

// A session's file transfers that keep the files the windows asked to send,
// in order, and send them as the real controller does.
class RecordingFtController : public Corlen::Controllers::FtController {
public:
    using FtController::FtController;

    void startFileTransfer(Corlen::Controllers::ChatInterface* chat, const QString& path) override {
        m_Started << path;
        FtController::startFileTransfer(chat, path);
    }

    QStringList startedTransfers() const { return m_Started; }

private:
    QStringList m_Started;
};

}  // namespace TestSupport
