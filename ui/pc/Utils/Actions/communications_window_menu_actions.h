#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

#include "ovra/core/refcount.h"
#include "platform/corlen/utils/shared_pointer.h"

class QAction;

namespace Ovra {
namespace Sip {
class UriPtr;
}
}  // namespace Ovra
class QMenu;
class QWidget;

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
}  // namespace Corlen

namespace QML {
class CommunicationsWindow;
}

namespace Utils {
namespace Actions {

// The actions of one communication window, created once and keyed by type,
// with their texts and states kept in step with the window's session, its
// call and its chat. It carries out ending, muting, holding and deleting
// the chat history itself and wires the others to the window or the core.
class CommunicationsWindowMenuActions : public QObject {
    Q_OBJECT
public:
    enum ActionType {
        ActionInvalid = -1,
        ActionEndCommunications = 0,
        ActionMuteMic = 1,
        ActionHoldCall = 2,
        ActionTransferCall = 3,
        ActionTransferCallNew = 4,
        ActionAddParticipants = 5,
        ActionAddParticipantsNew = 6,
        ActionCallPark = 7,
        ActionCallRecordSubmenu = 8,
        ActionCallRecordStart = 9,
        ActionCallRecordStop = 10,
        ActionShowOwnVideo = 11,
        ActionDeleteChatHistory = 12,
        ActionEditRoom = 13,
        ActionJoinRoom = 14,
        ActionJoinHangout = 15,
        ActionViewProfile = 16,
        ActionAddContact = 17,
        ActionEditProfile = 18,
        ActionOpenWindow = 19,
        ActionHideAudioOnlyWindow = 20,
        ActionAlwaysOnTop = 21,
    };
    Q_ENUM(ActionType)

    CommunicationsWindowMenuActions(
        Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
        Corlen::Controllers::CommsSessionController* controller,
        const QML::CommunicationsWindow* window, QObject* parent = nullptr);
    ~CommunicationsWindowMenuActions() override;

    // Null for a type that was not created.
    QAction* getActionByType(ActionType type) const;
    // The same for the window's call buttons, which follow and trigger the
    // menus' actions.
    Q_INVOKABLE QObject* action(int type) const;
    // "Utils::Actions::CommunicationsWindowMenuActions::ActionType(<key>)",
    // the number in place of a key the enum lacks.
    static QString enumToString(ActionType type);

    // The window's call became the active one.
    void activateCall();
    // (Re)creates the five contact actions from the core's contact actions.
    void addContactSpecificActions();
    // Empty for the contact actions and for ActionInvalid.
    QString getActionTextByType(ActionType type) const;
    void setActionTexts();
    void refreshSessionSpecificActions(unsigned int state);

    // The options menu: a new parentless menu the caller owns.
    QMenu* createMenu();
    // The "Transfer to" and "Conference with" targets of the session (both
    // for ActionInvalid): with subMenus the table's two actions carrying new
    // sub-menus (children of parent), else the entries themselves.
    QList<QAction*> getCallSpecificActions(QWidget* parent,
                                           const Corlen::Controllers::CommunicationSession* session,
                                           ActionType type, bool subMenus) const;
    // One call-target entry per other session the core allows for the kind.
    QList<QAction*> createCallTransferOrConferenceActions(
        const Corlen::Controllers::CommunicationSession* session, ActionType type,
        QObject* parent) const;
    // The executives an assistant's call can go back or on to, the call's
    // own executive first.
    QList<QAction*> addExecutivesTransferActions(
        const Corlen::Controllers::CommunicationSession* session,
        const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& executive,
        QObject* parent) const;

    bool event(QEvent* event) override;

signals:
    void deleteChatHistory();

private slots:
    void sessionStateChanged(Corlen::Controllers::CommunicationSession* session,
                             unsigned int oldState, unsigned int newState, bool incoming);
    void refreshChatSpecificActions();
    void refreshCallSpecificActions();
    void refreshContactSpecificActions();
    void refreshEndCommsAction();
    void holdTriggered();
    void muteMicrophoneTriggered();
    void endCommunicationsTriggered();
    void deleteHistoryTriggered();

private:
    void createActions();
    QAction* addAction(ActionType type);
    void setEnabled(ActionType type, bool enabled);
    void setTextAndEnabled(ActionType type, bool enabled);
    void connectSession();
    QString ownIdentity() const;
    // Whether no other session's call keeps this window from conferencing.
    bool noOtherCall(const Corlen::Controllers::CommunicationSession* session) const;
    void addParticipantShare(QMenu* menu, QAction* before);

    const QML::CommunicationsWindow* m_Window;
    QMap<ActionType, QAction*> m_Actions;
    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Controllers::CommsSessionController* m_Controller;
};

}  // namespace Actions
}  // namespace Utils
