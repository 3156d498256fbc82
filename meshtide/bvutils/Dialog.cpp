#include "meshtide/bvutils/Dialog.h"

#include <QIcon>

#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/Settings.h"

TDialog::TDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    setWindowTitle(TSettings().GetValue(TSettings::ksOemName).toString());
    setWindowIcon(TResources::GetIcon(TResources::eRes_icon_mac_logo));
}
