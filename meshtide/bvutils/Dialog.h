#pragma once

#include <QDialog>

// Base of the library's dialogs for its hosts: the product's logo as window
// icon and the product's display name (the "OemName" setting) as title.
class TDialog : public QDialog {
    Q_OBJECT

public:
    explicit TDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
