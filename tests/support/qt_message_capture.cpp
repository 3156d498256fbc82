#include "tests/support/qt_message_capture.h"

#include <QMutex>
#include <QMutexLocker>

namespace TestSupport {
namespace {
// Messages come from any thread; this guards the active capture and its list.
QMutex gLock;
QtMessageCapture* gActive = nullptr;
}

QtMessageCapture::QtMessageCapture() : m_previous(qInstallMessageHandler(&handle)) {
    QMutexLocker lock(&gLock);
    gActive = this;
}

QtMessageCapture::~QtMessageCapture() {
    {
        QMutexLocker lock(&gLock);
        gActive = nullptr;
    }
    qInstallMessageHandler(m_previous);
}

QStringList QtMessageCapture::texts(QtMsgType type) const {
    QMutexLocker lock(&gLock);
    QStringList out;
    for (const TMessage& message : m_messages) {
        if (message.type == type) out << message.text;
    }
    return out;
}

void QtMessageCapture::handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    QMutexLocker lock(&gLock);
    if (gActive) gActive->m_messages.push_back({type, text});
}

}  // namespace TestSupport
