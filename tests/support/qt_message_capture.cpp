#include "tests/support/qt_message_capture.h"

namespace TestSupport {
namespace {
QtMessageCapture* gActive = nullptr;
}

QtMessageCapture::QtMessageCapture() : m_previous(qInstallMessageHandler(&handle)) {
    gActive = this;
}

QtMessageCapture::~QtMessageCapture() {
    gActive = nullptr;
    qInstallMessageHandler(m_previous);
}

QStringList QtMessageCapture::texts(QtMsgType type) const {
    QStringList out;
    for (const TMessage& message : m_messages) {
        if (message.type == type) out << message.text;
    }
    return out;
}

void QtMessageCapture::handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (gActive) gActive->m_messages.push_back({type, text});
}

}  // namespace TestSupport
