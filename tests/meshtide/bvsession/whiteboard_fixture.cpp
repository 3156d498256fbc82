/*
 * Records the signals of a markup manager as plain lists that a case can compare, and builds the
 * pages and shapes for such cases. Each signal is tied to a small handler that appends its name to
 * the common list and, depending on its kind, a state number or the name again to a second list. A
 * page is filled first and the log emptied afterwards, so a case sees what its own steps emit.
 */
#include "tests/meshtide/bvsession/whiteboard_fixture.h"

namespace Meshtide {
namespace Test {

MarkupSignalLog::MarkupSignalLog(TMarkupMgr& m) {
    // Makes one handler per name. The handler keeps the name's pointer, so the name has to be a
    // string literal, and this log's address, so the log must stay where it was built.
    auto plain = [this](const char* name) {
        return [this, name](TMarkup, unsigned long state) {
            all << QLatin1String(name);
            states << state;
        };
    };
    auto plainShape = [this](const char* name) {
        return [this, name](TMarkup, TShape, unsigned long state) {
            all << QLatin1String(name);
            states << state;
        };
    };
    // No state is stored here, so states and all do not share indices: one sigShapeAdded and one
    // sigSyncShapeAdded leave two entries in all, one in announced and one in states.
    auto sync = [this](const char* name) {
        return [this, name](TMarkup) {
            all << QLatin1String(name);
            announced << QLatin1String(name);
        };
    };
    auto syncShape = [this](const char* name) {
        return [this, name](TMarkup, TShape) {
            all << QLatin1String(name);
            announced << QLatin1String(name);
        };
    };
    QObject::connect(&m, &TMarkupMgr::sigMarkupAdded, plain("sigMarkupAdded"));
    QObject::connect(&m, &TMarkupMgr::sigMarkupRemoved, plain("sigMarkupRemoved"));
    QObject::connect(&m, &TMarkupMgr::sigMarkupAttributeChanged, plain("sigMarkupAttributeChanged"));
    QObject::connect(&m, &TMarkupMgr::sigMarkupOrderChanged, plain("sigMarkupOrderChanged"));
    QObject::connect(&m, &TMarkupMgr::sigShapeAdded, plainShape("sigShapeAdded"));
    QObject::connect(&m, &TMarkupMgr::sigShapeRemoved, plainShape("sigShapeRemoved"));
    QObject::connect(&m, &TMarkupMgr::sigShapeAttributeChanged, plainShape("sigShapeAttributeChanged"));
    QObject::connect(&m, &TMarkupMgr::sigShapeDataChanged, plainShape("sigShapeDataChanged"));
    // Has a handler of its own because of the two extra arguments, which are not recorded.
    QObject::connect(&m, &TMarkupMgr::sigShapeDataChangeAvailable,
                     [this](TMarkup, TShape, unsigned long state, long, unsigned short) {
                         all << QStringLiteral("sigShapeDataChangeAvailable");
                         states << state;
                     });
    QObject::connect(&m, &TMarkupMgr::sigMarkupSyncDataComplete,
                     [this](TMarkup) { all << QStringLiteral("sigMarkupSyncDataComplete"); });
    QObject::connect(&m, &TMarkupMgr::sigSyncMarkupAdded, sync("sigSyncMarkupAdded"));
    QObject::connect(&m, &TMarkupMgr::sigSyncMarkupRemoved, sync("sigSyncMarkupRemoved"));
    QObject::connect(&m, &TMarkupMgr::sigSyncMarkupAttributeChanged, sync("sigSyncMarkupAttributeChanged"));
    QObject::connect(&m, &TMarkupMgr::sigSyncMarkupOrderChanged, sync("sigSyncMarkupOrderChanged"));
    QObject::connect(&m, &TMarkupMgr::sigSyncShapeAdded, syncShape("sigSyncShapeAdded"));
    QObject::connect(&m, &TMarkupMgr::sigSyncShapeRemoved, syncShape("sigSyncShapeRemoved"));
    QObject::connect(&m, &TMarkupMgr::sigSyncShapeAttributeChanged, syncShape("sigSyncShapeAttributeChanged"));
    QObject::connect(&m, &TMarkupMgr::sigSyncShapeDataChanged, syncShape("sigSyncShapeDataChanged"));
}

WhiteboardTest::WhiteboardTest() {
    fManager.fOwnUserID = 7;
    fManager.fOwnUserName = QStringLiteral("Me");
}

TShape WhiteboardTest::shape(const QRect& rect, TShape::EType type) {
    TShape made(type, &fManager);
    made.ChangeRect(rect);
    return made;
}

TMarkup WhiteboardTest::pageWith(const QList<QRect>& rects, bool offline) {
    TMarkup page = fManager.CreateMarkup(QStringLiteral("Page"), 0xFFFFFFFF, 0, TMarkup::kTransitionNone,
                                         QSize(1024, 768), offline);
    for (const QRect& rect : rects) page.Add(shape(rect));
    page.SetIsDirty(false);
    // Cleared last, so that nothing emitted during the setup remains, whichever call it came from.
    fLog.clear();
    return page;
}

// Turns the page's order into text through each shape's place in named: with named a, b, c and
// names "abc", a page holding b, a and an unlisted shape gives "ba?". names needs a character for
// each entry of named.
QString WhiteboardTest::orderOf(const TMarkup& page, const QList<TShape>& named, const QString& names) {
    QList<TShape> order;
    page.GetShapes(order);
    QString out;
    for (const TShape& s : order) {
        const int index = named.indexOf(s);
        out += index < 0 ? QLatin1Char('?') : names.at(index);
    }
    return out;
}

}  // namespace Test
}  // namespace Meshtide
