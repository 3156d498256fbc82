#pragma once

#include "meshtide/bvsession/Markup.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/Shape.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace Meshtide {
namespace Test {

// Every signal of a markup manager, by name in the order emitted; the
// sigSync ones separately too, as they are what leaves for the session.
class MarkupSignalLog {
public:
    explicit MarkupSignalLog(TMarkupMgr& manager);

    QStringList all;
    QStringList announced;
    QList<unsigned long> states;

    void clear() {
        all.clear();
        announced.clear();
        states.clear();
    }
};

// A manager whose own user is 7, "Me", with its signals logged.
class WhiteboardTest : public ::testing::Test {
protected:
    WhiteboardTest();

    // An online page with shapes of type 1 at the given rectangles, back to
    // front; the log is cleared afterwards.
    TMarkup pageWith(const QList<QRect>& rects, bool offline = false);
    TShape shape(const QRect& rect, TShape::EType type = TShape::EType(1));
    // The uuids of the page's order, as the shapes' indices in named.
    static QString orderOf(const TMarkup& page, const QList<TShape>& named, const QString& names);

    TMarkupMgr fManager;
    MarkupSignalLog fLog{fManager};
};

}  // namespace Test
}  // namespace Meshtide
