#include "tests/meshtide/support/input_recording_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWindow>

#include "tests/support/event_loop_runner.h"

namespace TestSupport {

namespace {

// The left button by name, others by number.
QString buttonName(Qt::MouseButton button) {
    return button == Qt::LeftButton ? QStringLiteral("left") : QString::number(int(button));
}

// Modifiers by name, other keys by the text they type.
QString keyName(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift) return QStringLiteral("Shift");
    if (!event->text().isEmpty()) return event->text();
    return QKeySequence(event->key()).toString();
}

}  // namespace

InputRecordingWindow::InputRecordingWindow() {
    setGeometry(100, 100, 300, 200);
    setFocusPolicy(Qt::StrongFocus);
}

bool InputRecordingWindow::showFocused() {
    show();
    activateWindow();
    setFocus();
    return spinUntil(
        [&] {
            return windowHandle() && windowHandle()->isExposed() &&
                   QApplication::focusWidget() == this;
        },
        20000);
}

void InputRecordingWindow::mousePressEvent(QMouseEvent* event) { recordButton("press", event); }

void InputRecordingWindow::mouseReleaseEvent(QMouseEvent* event) { recordButton("release", event); }

void InputRecordingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Shift) fLines << QStringLiteral("key ") + keyName(event);
}

void InputRecordingWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift) fLines << QStringLiteral("release Shift");
}

void InputRecordingWindow::recordButton(const char* what, QMouseEvent* event) {
    fLines << QStringLiteral("%1 %2 %3,%4")
                  .arg(QLatin1String(what), buttonName(event->button()))
                  .arg(event->pos().x())
                  .arg(event->pos().y());
}

}  // namespace TestSupport
