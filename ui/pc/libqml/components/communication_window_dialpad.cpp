#include "ui/pc/libqml/components/communication_window_dialpad.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QVariant>

namespace QML {
namespace {

constexpr int kStarTone = 10;
constexpr int kHashTone = 11;

// The tone of a key, -1 for a key that is none.
int toneOf(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
    if (key == Qt::Key_Asterisk) return kStarTone;
    if (key == Qt::Key_NumberSign || key == Qt::Key_Return || key == Qt::Key_Enter)
        return kHashTone;
    return -1;
}

}  // namespace

CommunicationWindowDialpad::CommunicationWindowDialpad(
    Corlen::Controllers::CommunicationSession* session, QWindow* parent)
    : Window(false, false, true, parent), m_Session(session) {
    setResizeMode(QQuickView::SizeViewToRootObject);
}

CommunicationWindowDialpad::~CommunicationWindowDialpad() = default;

void CommunicationWindowDialpad::sendDTMF(int key) {
    const int tone = toneOf(key);
    QObject* root = rootObject();
    if (tone < 0 || !root) return;
    QMetaObject::invokeMethod(root, "sendDTMF", Qt::QueuedConnection,
                              Q_ARG(QVariant, QVariant(tone)));
}

void CommunicationWindowDialpad::sendDTMF(QKeyEvent* event) {
    // Qt reports the macOS Command key as Control.
    if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() == Qt::Key_V) {
        if (QObject* root = rootObject()) QMetaObject::invokeMethod(root, "appendClipboardText");
        return;
    }
    if (event->key() != Qt::Key_Escape) {
        sendDTMF(event->key());
        return;
    }
    if (isVisible()) hideMe();
}

void CommunicationWindowDialpad::hideMe() {
    hide();
    emit dialpadVisibleChanged();
}

bool CommunicationWindowDialpad::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) sendDTMF(key);
        break;
    }
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        hideMe();
        break;
    default:
        break;
    }
    return Window::event(event);
}

}  // namespace QML
