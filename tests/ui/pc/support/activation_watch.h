#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// Counts how often a window becomes the application's focus window, as the
// user sees a window come forward, on the in-process offscreen platform. A
// small window of the test's own takes the focus first (takeFocus()), so a
// window that had it counts again when it is brought forward; the count
// starts there. Every change is counted as it is announced: a window that
// comes forward and then yields to another one shown just after is still
// seen.
class ActivationWatch : public QObject {
public:
    explicit ActivationWatch(QWindow* watched) : m_Watched(watched) {
        m_Holder.setTitle(QStringLiteral("Focus holder"));
        m_Holder.resize(16, 16);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (focus && focus == m_Watched) ++m_Count;
        });
    }

    // The test's own window has the focus; false when it does not get it in
    // 20 s.
    bool takeFocus() {
        if (!m_Holder.isVisible()) m_Holder.show();
        // An activation the platform still had queued can take the focus
        // back once the holder got it: ask again until the holder keeps it
        // with everything queued delivered.
        const bool taken = TestSupport::spinUntil([this] {
            if (QGuiApplication::focusWindow() != &m_Holder) {
                m_Holder.raise();
                m_Holder.requestActivate();
                return false;
            }
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return QGuiApplication::focusWindow() == &m_Holder;
        }, 20000);
        if (!taken) {
            // What kept it: a modal window blocks every other.
            QWindow* focus = QGuiApplication::focusWindow();
            QWindow* modal = QGuiApplication::modalWindow();
            qWarning("The focus stays with %s \"%s\"; modal: %s \"%s\"",
                     focus ? focus->metaObject()->className() : "none", focus ? qPrintable(focus->title()) : "",
                     modal ? modal->metaObject()->className() : "none", modal ? qPrintable(modal->title()) : "");
        }
        m_Count = 0;
        return taken;
    }
    // Whether the watched window comes forward, within 20 s.
    bool cameForward() {
        return TestSupport::spinUntil([this] { return m_Count > 0; }, 20000);
    }
    // The activations once what the platform queued has been delivered: for
    // a window that must not come forward.
    int settledCount() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return m_Count;
    }

private:
    QPointer<QWindow> m_Watched;
    QWindow m_Holder;
    int m_Count = 0;
};

}  // namespace PondrelTest
