#pragma once

#include <QChar>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/window_activation.h"

namespace PondrelTest {

// Types text into a field of the window as the keyboard would: the window
// active, the field focused, one key press per character. A case running
// beside this one on the suite's display can take the focus in the middle of
// the typing, and the keys are then lost: a field whose text did not come out
// as typed gets its old text back and is typed again. False when the window
// does not become active or the text never arrives.
inline bool typeText(QQuickWindow* window, QQuickItem* field, const QString& text) {
    const QVariant before = field->property("text");
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!activateWindow(window)) continue;
        field->forceActiveFocus();
        if (!TestSupport::spinUntil([field] { return field->hasActiveFocus(); })) continue;
        for (QChar c : text) QTest::keyClick(static_cast<QWindow*>(window), c.toLatin1());
        if (!before.isValid() || field->property("text").toString() == before.toString() + text) return true;
        field->setProperty("text", before);
    }
    return false;
}

}  // namespace PondrelTest
