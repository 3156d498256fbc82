#pragma once

#include <QObject>

// Relays the selection of an active communication between the main window's
// lists, so only one of them shows a current item.
class FocusHelper : public QObject {
    Q_OBJECT
public:
    explicit FocusHelper(QObject* parent = nullptr);

    Q_INVOKABLE void activeCommsItemSelected();

signals:
    void focusItemChanged();
};
