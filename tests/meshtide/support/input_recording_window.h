#pragma once

// A window that writes down the input it receives, one line per event:
// "press left 100,80", "release left 100,80", "key a", "release Shift".
#include <QStringList>
#include <QWidget>

namespace TestSupport {

class InputRecordingWindow : public QWidget {
public:
    InputRecordingWindow();
    const QStringList& lines() const { return fLines; }
    // Shown at its place, exposed and holding the keyboard focus.
    bool showFocused();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void recordButton(const char* what, QMouseEvent* event);

    QStringList fLines;
};

}  // namespace TestSupport
