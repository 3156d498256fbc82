#include "tests/support/qt_message_capture.h"

#include <mutex>

namespace TestSupport {
namespace {
// Messages come from any thread; this guards the active capture and its list.
// A standard mutex: ThreadSanitizer sees it, unlike Qt's.
std::mutex gLock;
QtMessageCapture* gActive = nullptr;
}

QtMessageCapture::QtMessageCapture() : m_previous(qInstallMessageHandler(&handle)) {
    std::lock_guard<std::mutex> lock(gLock);
    gActive = this;
}

QtMessageCapture::~QtMessageCapture() {
    {
        std::lock_guard<std::mutex> lock(gLock);
        gActive = nullptr;
    }
    qInstallMessageHandler(m_previous);
}

QStringList QtMessageCapture::texts(QtMsgType type) const {
    std::lock_guard<std::mutex> lock(gLock);
    QStringList out;
    for (const TMessage& message : m_messages) {
        if (message.type == type) out << message.text;
    }
    return out;
}

void QtMessageCapture::handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    std::lock_guard<std::mutex> lock(gLock);
    if (gActive) gActive->m_messages.push_back({type, text});
}

}  // namespace TestSupport
