#pragma once

#include <QQuickView>

namespace QML {

// Base of every QML window. Least form; completed with the QML window
// framework (QML loading, help, shortcuts, close handling).
class Window : public QQuickView {
    Q_OBJECT
public:
    explicit Window(QWindow* parent = nullptr);
    ~Window() override;

    int activationCount() const { return m_Activations; }

    // Drops the title bar and border.
    void makeFrameless();

public slots:
    // Shows the window and brings it to the front with the focus.
    virtual void showAndActivate();

private:
    int m_Activations = 0;
};

}  // namespace QML
