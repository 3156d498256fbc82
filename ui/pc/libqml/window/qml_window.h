#pragma once

#include <QString>

#include "ui/pc/Utils/help_interface.h"

namespace QML {

// Base of every QML window. Least form; completed with the QML window
// framework (QML loading, help, shortcuts, close handling).
class Window : public Utils::QmlHelpInterface {
    Q_OBJECT
public:
    explicit Window(QWindow* parent = nullptr);
    ~Window() override;

    int activationCount() const { return m_Activations; }

    // Drops the title bar and border.
    void makeFrameless();

    // Loads the window's QML; false when it cannot be loaded.
    bool loadQML(const QString& url, bool synchronous = true);
    // Brings the window to the front.
    void doShowAndActivate(bool restore);

public slots:
    // Shows the window and brings it to the front with the focus.
    virtual void showAndActivate();

private:
    int m_Activations = 0;
};

}  // namespace QML
