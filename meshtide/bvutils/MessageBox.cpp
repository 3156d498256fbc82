#include "meshtide/bvutils/MessageBox.h"

#include <QIcon>

#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/Settings.h"

TMessageBox::TMessageBox(QWidget* parent) : QMessageBox(parent) {
    setWindowIcon(TResources::GetIcon(TResources::eRes_icon_mac_logo));
}

TMessageBox::TMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent,
                         Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags) {
    setWindowIcon(TResources::GetIcon(TResources::eRes_icon_mac_logo));
    if (title.isEmpty()) setWindowTitle(TSettings().GetValue(TSettings::ksOemName).toString());
}
