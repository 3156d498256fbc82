/*
 * Turns a call from QML into a signal without arguments.
 */
#include "ui/pc/libqml/items/focus_helper.h"

FocusHelper::FocusHelper(QObject* parent) : QObject(parent) {}

void FocusHelper::activeCommsItemSelected() { emit focusItemChanged(); }
