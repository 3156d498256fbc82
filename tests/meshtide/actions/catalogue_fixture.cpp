/*
 * Starts the GUI application that catalogue tests need, lists the ids that have rows, and reads
 * texts, tips, images and swatch colours of a row through TMetaAction::GetInfo().
 */
#include "tests/meshtide/actions/catalogue_fixture.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtGlobal>

#include "tests/support/gui_application.h"

namespace Meshtide {
namespace Test {

using Info = TMetaAction::TInfo;

CatalogueTest::CatalogueTest() {
    // The platform's own key bindings, not a desktop theme's.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    // This comes after the variable is cleared, because Qt chooses its platform theme while the
    // application object is being built.
    TestSupport::EnsureGuiApplication();
}

QList<int> CatalogueIds() {
    QList<int> ids;
    const auto range = [&ids](int first, int last) {
        for (int id = first; id <= last; ++id) ids.append(id);
    };
    range(1, 354);
    // Six ids have no row, which leaves 354 - 6 = 348.
    for (int gap : {32, 39, 46, 180, 209, 309}) ids.removeAll(gap);
    return ids;
}

QString Text(int id, Info::EDisplayType type) {
    return TMetaAction::GetInfo(id).displayName(type);
}

QString ToolTip(int id, Info::EDisplayType type) {
    return TMetaAction::GetInfo(id).toolTipText(type);
}

int Resource(int id, Info::EDisplayType type, int state) {
    return TMetaAction::GetInfo(id).image(type).resource(
        static_cast<TButtonImageSet::EImageType>(state));
}

QColor SwatchColor(int id) {
    const QIcon icon = TMetaAction::GetInfo(id).image(Info::kDisplay_Normal).icon();
    // The middle of the 16 by 16 image lies well inside the frame, so the fill colour is read and
    // not the border.
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

}  // namespace Test
}  // namespace Meshtide
