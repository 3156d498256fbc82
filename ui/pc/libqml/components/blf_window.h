#pragma once

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// The team telephony window: the monitored lines of the user's team.
// Least form: a window that exists and can be shown; completed with the
// team telephony window.
class BlfWindow : public Window {
    Q_OBJECT
public:
    explicit BlfWindow(QWindow* parent = nullptr) : Window(false, true, false, parent) {}

    int primarySortField() const { return m_PrimarySortField; }

public slots:
    // Sorts the lines by first (0) or last name (1).
    void setPrimarySortField(int field) { m_PrimarySortField = field; }

private:
    int m_PrimarySortField = 0;
};

}  // namespace QML
