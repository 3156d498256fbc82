#pragma once

#include <QPointer>

#include "ui/pc/libqml/components/share_selector_tooltip.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

namespace QML {

// The window in which the user picks the display or application to share.
// Its communication window loads its QML and follows its answer.
class PyraShareSelector : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* session READ getSession NOTIFY sessionDeleted)
public:
    static const char kQmlPath[];

    PyraShareSelector(Corlen::Controllers::CommunicationSession* session, bool alwaysOnTop,
                      QWindow* parent = nullptr);
    ~PyraShareSelector() override;

    QObject* getSession() const;
    ShareSelectorTooltip* tooltip() const { return m_Tooltip; }

    Q_INVOKABLE void showTooltip(QObject* previewTarget);
    Q_INVOKABLE void hideTooltip();
    // Gives desktop composition back unless a share is prepared, runs or
    // is paused.
    Q_INVOKABLE void reEnableAero();

    bool handleClose() override;
    QSize componentMinimumSize() const override;

signals:
    void sessionDeleted();
    void accepted();
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
    QPointer<ShareSelectorTooltip> m_Tooltip;
};

}  // namespace QML
