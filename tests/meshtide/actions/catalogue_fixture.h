#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QList>
#include <QString>

#include "meshtide/actions/MetaAction.h"
#include "tests/meshtide/support/temp_user_home.h"

namespace Meshtide {
namespace Test {

// The registry over its built-in catalogue, with settings in a temporary
// folder. Every case runs in its own process, so no row is built yet.
class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest();

    TempUserHome home;
};

// The ids the built-in catalogue has rows for.
QList<int> CatalogueIds();

QString Text(int id, TMetaAction::TInfo::EDisplayType type = TMetaAction::TInfo::kDisplay_Normal);
QString ToolTip(int id,
                TMetaAction::TInfo::EDisplayType type = TMetaAction::TInfo::kDisplay_Normal);
// The resource a row's image set answers for a button state.
int Resource(int id, TMetaAction::TInfo::EDisplayType type, int state = 0);
// The colour inside the frame of a swatch image set.
QColor SwatchColor(int id);

}  // namespace Test
}  // namespace Meshtide
