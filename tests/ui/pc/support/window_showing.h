#pragma once

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QWindow>

#include "tests/ui/pc/support/quick_items.h"

namespace PondrelTest {

// The first visible top-level window of that kind that shows the text, or
// null.
template <typename Shown>
Shown* windowShowing(const QString& text) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* found = qobject_cast<Shown*>(window);
        if (!found || !found->isVisible() || !found->contentItem()) continue;
        QStringList texts;
        collectShownTexts(found->contentItem(), &texts);
        if (texts.join(QLatin1Char('\n')).contains(text)) return found;
    }
    return nullptr;
}

}  // namespace PondrelTest
