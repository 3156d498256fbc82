#pragma once

#include <QPoint>
#include <QString>

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionMgrVariableNotificationSink.h"
#include "meshtide/bvutils/BrevanData.h"

class TRemoteControlEvent;
class TSessionScope;

// The remote-control coordinator of the process: it opens the
// "RemoteControl" channel and sends remote-control events to the other
// party. Completed with the remote-control roles and the clipboard; so far
// it sends, answers who holds which role from the variables, registers as
// controller and follows the share id.
class TRemoteControlData : public TBrevanData,
                           public VSessionMgrVariableNotificationSink,
                           public VChannelNotification {
    Q_OBJECT

public:
    enum ERemoteControlDest { kRCDest_Controller = 0, kRCDest_Controllee = 1, kRCDest_Other = 2 };

    static TRemoteControlData* fDataSingleton;
    static const QString kRemoteControlChannel;
    static const QString kRemoteControlController;
    static const QString kRemoteControlControllee;

    explicit TRemoteControlData(QObject* parent);
    ~TRemoteControlData() override;

    // -1 when the variable does not exist.
    int controllerId() const;
    int controlleeId() const;
    bool amIController() const;
    bool amIControllee() const;
    bool amIControlling() const;

    // False without a positive target, for an unknown destination, while
    // paused or when the session cannot send.
    bool send(const TRemoteControlEvent& event, ERemoteControlDest dest);
    bool registerAsController();

    // The sharing manager's life cycle; each acts on the singleton and does
    // nothing without one. Completed with the remote-control coordinator: so
    // far they pause and resume sending.
    static void begin();
    static void end();
    static void pause();
    static void resume();

    // The controller's pointer; each does nothing unless the coordinator is
    // registered as controller while a share runs.
    static void mouseMoveEvent(QString id, QPoint position);
    static void mouseDownEvent(QString id, Qt::MouseButton button);
    static void mouseUpEvent(QString id, Qt::MouseButton button);
    static void mouseDoubleClickEvent(QString id, Qt::MouseButton button);

    void OnChannelResponse(QString name, uchar channel, bool granted) override;
    void OnRegisteredVariableSet(TSessionVariable const& var) override;
    void OnRegisteredVariableRemoved(TSessionVariable const& var) override;

private:
    int idOf(const QString& variable) const;
    int ownId() const;
    bool inCurrentGroup(const TSessionVariable& var) const;
    // Sent to the controllee only while registered as controller with a
    // share running. The current server is told of buttons with the
    // controller's server.
    static void sendAsController(const TRemoteControlEvent& event);
    static void sendPointerEvent(const QString& id, int type, Qt::MouseButton button);

    uchar fChannelNumber = 255;
    bool fIsControllee = false;
    bool fIsController = false;
    QString fSharingId;
    bool fPaused = false;
};
