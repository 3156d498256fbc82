#pragma once

#include <QMessageBox>

// Base of the library's message boxes for its hosts: the product's logo as
// window icon and, when no title is given, the product's display name (the
// "OemName" setting) as title.
class TMessageBox : public QMessageBox {
    Q_OBJECT

public:
    // The title stays empty.
    explicit TMessageBox(QWidget* parent = nullptr);
    TMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons = QMessageBox::NoButton,
                QWidget* parent = nullptr,
                Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
};
