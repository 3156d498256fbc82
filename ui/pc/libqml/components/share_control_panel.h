#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>

#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

namespace Utils {
class CommunicationSessionUiHelper;
}

namespace QML {

// The floating controls of the user's running share: pause, stop, choose
// again, preview and the microphone. It keeps its size for the next one.
class ShareControlPanel : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* session READ getSession NOTIFY sessionDeleted)
    Q_PROPERTY(QString sessionTitle READ getSessionTitle NOTIFY sessionDeleted)
public:
    ShareControlPanel(Corlen::Controllers::CommunicationSession* session,
                      Utils::CommunicationSessionUiHelper* helper, QWindow* parent = nullptr);
    ~ShareControlPanel() override;

    QObject* getSession() const;
    QString getSessionTitle() const;
    // The stored size; invalid when none is stored.
    Q_INVOKABLE QSize getPreviousSize() const;
    // The top right corner of the area, 20 px in.
    void positionToScreen(const QRect& area);

public slots:
    void moveBy(int dx, int dy);
    void resizeBy(int dx, int dy);
    void ensurePanelFitsScreen(QSize newSize);

signals:
    void sessionDeleted();
    void showShareSelector();

private:
    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
    Utils::CommunicationSessionUiHelper* m_Helper;
};

}  // namespace QML
