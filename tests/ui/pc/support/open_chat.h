#pragma once

#include <QGuiApplication>
#include <QQuickItem>
#include <QWindow>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace PondrelTest {

// A shown communication window and its message field.
struct OpenChat {
    QML::CommunicationsWindow* window = nullptr;
    QQuickItem* input = nullptr;
};

// Waits for a shown communication window whose message field takes text;
// both null when none does in time.
inline OpenChat waitForOpenChat(int timeoutMs = 20000) {
    OpenChat chat;
    const bool open = TestSupport::spinUntil([&] {
        for (QWindow* shown : QGuiApplication::topLevelWindows())
            if (auto* found = qobject_cast<QML::CommunicationsWindow*>(shown))
                if (found->isVisible()) chat.window = found;
        chat.input = chat.window ? findItem(chat.window->contentItem(), "messageInput") : nullptr;
        return chat.input && chat.input->isVisible() && chat.input->isEnabled();
    }, timeoutMs);
    return open ? chat : OpenChat();
}

}  // namespace PondrelTest
