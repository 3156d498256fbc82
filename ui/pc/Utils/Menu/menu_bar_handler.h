#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace Utils {

class TextFieldActionsHandler;

// The application-wide menu-bar handler. Least form: it records which window
// and text-field handler it was told of; completed with the menu bar.
class MenuBarHandler : public QObject {
    Q_OBJECT
public:
    // The first handler made becomes the application's while it lives.
    explicit MenuBarHandler(QObject* parent = nullptr);
    ~MenuBarHandler() override;

    // The application-wide handler, or null while none exists.
    static MenuBarHandler* getApplicationHandler();

    // With `active`, the window becomes the menu bar's current window and the
    // handler the target of its edit actions.
    void setWindowAndTextFieldHandler(QObject* window, const Utils::TextFieldActionsHandler* handler,
                                      bool active);

    // Control face of the least form.
    struct Report {
        QPointer<QObject> window;
        const Utils::TextFieldActionsHandler* handler;
        bool active;
    };
    QList<Report> reports() const { return m_Reports; }

private:
    QList<Report> m_Reports;
};

}  // namespace Utils
