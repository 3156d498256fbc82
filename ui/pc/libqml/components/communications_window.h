#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QStringListModel>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/myroom/meet_me_error.h"
#include "ovra/core/refcount.h"
#include "platform/pyraclient/errors.h"
#include "ui/pc/Utils/Settings/settings_identifiers.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Actions {
class Provider;
class Source;
}  // namespace Actions
namespace Contacts {
class IContact;
}
namespace Controllers {
class ChatInterface;
class CommunicationSession;
}  // namespace Controllers
namespace Meshtide {
class MeshtideBase;
class MeshtideNew;
class WindowModel;
}
namespace Models {
class CommsSessionParticipants;
class CommsSessionParticipantsSort;
class SearchFilter;
class SelectionHandler;
class SmileysPtr;
}  // namespace Models
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Dialogs {
class MessageWindow;
}
namespace Models {
namespace Chat {
class MessageModel;
class SortedMessageModel;
}  // namespace Chat
}  // namespace Models
namespace Providers {
class ConfigXML;
class Factory;
}  // namespace Providers

namespace Utils {
class CommunicationSessionUiHelper;
class MenuBarHandler;
class ParticipantSelectionHandler;
namespace Actions {
class CommunicationsWindowMenuActions;
class ParticipantMenuActions;
}  // namespace Actions
namespace Menu {
class MenuItem;
}
}  // namespace Utils

namespace QML {

class PyraShareSelector;
class ShareControlPanel;

class CommunicationWindowDialpad;
class ContactMouseOver;

// The window of one communication session of the core: a one-to-one call
// or chat, a group chat or conference, the own room, or a share. One exists
// per session; it watches the session without owning it, so a session the
// core destroyed reads as absent everywhere.
class CommunicationsWindow : public QML::Window {
    Q_OBJECT
    Q_PROPERTY(QObject* ownContact READ getOwnContact CONSTANT)
    Q_PROPERTY(QAbstractItemModel* actionsProvider READ getActionsProviderModel CONSTANT)
    Q_PROPERTY(QObject* session READ getSessionAsObject NOTIFY sessionChanged)
    Q_PROPERTY(QObject* configXML READ getConfigXmlObject CONSTANT)
    Q_PROPERTY(QAbstractItemModel* contactModel READ getContactModel NOTIFY contactModelChanged)
    Q_PROPERTY(QObject* messageModel READ getMessageModelObject NOTIFY messageModelChanged)
    Q_PROPERTY(QAbstractItemModel* smileys READ getSmileysModel NOTIFY smileysChanged)
    Q_PROPERTY(QAbstractItemModel* participants READ getParticipants NOTIFY participantsChanged)
    // Replaced with the participants (see setParticipants).
    Q_PROPERTY(QObject* participantSelectionHandler READ getParticipantSelectionHandlerObject NOTIFY
                   participantsChanged)
    Q_PROPERTY(QObject* participantActions READ getParticipantActionsObject CONSTANT)
    Q_PROPERTY(QObject* commsSessionUiHelper READ getCommsSessionUiHelperObject CONSTANT)
    Q_PROPERTY(int newMessageCount READ getNewMessageCount NOTIFY newMessageCountChanged)
    Q_PROPERTY(bool showOwnVideo READ getShowOwnVideo WRITE setShowOwnVideo NOTIFY showOwnVideoChanged)
    Q_PROPERTY(bool audioEnabled READ isAudioEnabled CONSTANT)
    Q_PROPERTY(bool optionsMenuVisible READ isOptionsMenuVisible NOTIFY optionsMenuVisibleChanged)
    Q_PROPERTY(bool ownParticipantMenuVisible READ isOwnParticipantMenuVisible NOTIFY
                   ownParticipantMenuVisibleChanged)
    Q_PROPERTY(bool addParticipantsVisible READ isAddParticipantsVisible WRITE
                   setAddParticipantsVisible NOTIFY addParticipantsVisibleChanged)
    Q_PROPERTY(bool callTransferVisible READ isCallTransferVisible WRITE setCallTransferVisible
                   NOTIFY callTransferVisibleChanged)
    Q_PROPERTY(bool callParkVisible READ isCallParkVisible WRITE setCallParkVisible NOTIFY
                   callParkVisibleChanged)
    Q_PROPERTY(bool callTransferButtonVisible READ isCallTransferButtonVisible NOTIFY
                   callTransferButtonVisibleChanged)
    Q_PROPERTY(QObject* dialpad READ getDialpadObject CONSTANT)
    Q_PROPERTY(bool dialpadVisible READ isDialpadVisible WRITE setDialpadVisible NOTIFY
                   dialpadVisibleChanged)
    Q_PROPERTY(QString pyraError READ getPyraError NOTIFY pyraErrorChanged)
    Q_PROPERTY(bool xmppConnected READ isXmppConnected NOTIFY xmppConnectedChanged)
    Q_PROPERTY(QString ownName READ getOwnName NOTIFY ownNameChanged)
    Q_PROPERTY(QString meetMeError READ getMeetMeError WRITE setMeetMeError NOTIFY meetMeErrorChanged)
    Q_PROPERTY(bool videoPanelVisible READ isVideoPanelVisible WRITE setVideoPanelVisible NOTIFY
                   videoPanelVisibleChanged)
    Q_PROPERTY(bool leftPaneVisible READ isLeftPaneVisible WRITE setLeftPaneVisible NOTIFY
                   leftPaneVisibleChanged)
    // Its entries run the window's protected list slots.
    friend class Utils::Actions::CommunicationsWindowMenuActions;

public:
    // The kinds of alert, as bits: an incoming chat message, a share
    // activated in the window.
    enum AlertType { AlertChatMessage = 1, AlertShareActivation = 4 };

    CommunicationsWindow(const Corlen::Sessions::SessionManagerBase* manager,
                         Corlen::Controllers::CommunicationSession* session,
                         const Providers::Factory* factory, bool alwaysOnTop,
                         Utils::CommunicationSessionUiHelper* uiHelper, QWindow* parent = nullptr);
    ~CommunicationsWindow() override;

    void setTitle(const QString& title) override;
    QString getTitle() const override;
    bool handleClose() override;
    QSize componentMinimumSize() const override;
    QString getHelpContext() const override;

    // Loads the window's QML and the dial pad's; false when the window's
    // QML does not load, with nothing connected and the window not placed.
    bool Activate();
    // Take on the session's call or chat.
    bool ActivateCall();
    bool ActivateChat();
    void alertUser(AlertType kind);
    bool isAlertPending() const { return m_AlertPending; }
    // The kinds of alert waiting for the user's activation, as bits.
    int pendingAlertKinds() const { return m_AlertKinds; }
    void setAlertPending(bool pending) { m_AlertPending = pending; }
    void handleWindowActivated();
    bool canWindowBeClosed() const;
    void setSessionContactToPresenceController(bool add);
    bool createNewDismissedDialog(const QString& title, const QString& text);
    void handleDismissedFromSession();
    // The box asking whether closing may end the communication, while open.
    Dialogs::MessageWindow* getCloseConfirmation() const { return m_CloseConfirmation; }
    Dialogs::MessageWindow* getDismissalBox() const;

    // Test seams: the window's QML address and the dismissal's delay
    // before the window closes (5000 ms).
    static void setQmlAddress(const QString& address);
    static void setDismissalCloseDelay(int milliseconds);
    // Seam for tests: the share target selector's QML; empty restores it.
    static void setShareSelectorQmlAddress(const QString& address);

    // Null once the session is gone.
    Corlen::Controllers::CommunicationSession* getSession() const;
    QObject* getSessionAsObject() const;
    Utils::Actions::CommunicationsWindowMenuActions* getMenuProvider() const;
    // The session's contact when it is a contact of the core, else null.
    Corlen::Contacts::IContact* getContact() const;
    QAbstractItemModel* getParticipants() const;
    Utils::Actions::ParticipantMenuActions* getParticipantActions() const;
    Utils::CommunicationSessionUiHelper* getCommsSessionUiHelper() const { return m_UiHelper; }
    Utils::MenuBarHandler* getMenuBarHandler() const { return m_MenuBarHandler; }
    Corlen::Actions::Provider* getActionsProvider() const { return m_ActionsProvider; }
    Corlen::Actions::Provider* getContactActionsProvider() const {
        return m_ContactActionsProvider;
    }
    Corlen::Actions::Provider* getAttendedCallActionsProvider() const {
        return m_AttendedCallActionsProvider;
    }
    Models::Chat::SortedMessageModel* getSortedMessageModel() const { return m_SortedMessageModel; }
    CommunicationWindowDialpad* getDialpad() const { return m_Dialpad; }
    bool callActivated() const;
    bool chatActivated() const;
    bool isSessionOwner() const;

    // The chat: its messages (owned from here on), smileys and the group
    // conversion.
    void setMessageModel(Models::Chat::MessageModel* model);
    Models::Chat::MessageModel* getMessageModel() const { return m_MessageModel; }
    void chatConvertedToGroupChat();
    bool shouldShowFtNotification() const;
    void setSmileys(Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys);
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> getSmileys() const;
    // The participants list shows these participants, in the user's order.
    void setParticipants(Corlen::Models::CommsSessionParticipants* participants);
    // The chat's lines about the session's share: added when the session
    // gains its share, removed when it loses it.
    void AddShareNotifications(bool isOwner);
    void RemoveShareNotifications();
    // The dropped files that may be sent, in their order.
    QList<QUrl> acceptedFilesToTransfer(const QList<QUrl>& urls) const;
    Corlen::Models::SearchFilter* getContactSearchModel() const { return m_ContactSearchModel; }

    QObject* getOwnContact() const;
    QAbstractItemModel* getActionsProviderModel() const;
    QObject* getConfigXmlObject() const;
    QAbstractItemModel* getContactModel() const;
    QObject* getMessageModelObject() const;
    QAbstractItemModel* getSmileysModel() const;
    QObject* getParticipantSelectionHandlerObject() const;
    QObject* getParticipantActionsObject() const;
    QObject* getCommsSessionUiHelperObject() const;
    QObject* getDialpadObject() const;
    int getNewMessageCount() const { return m_NewMessageCount; }
    bool getShowOwnVideo() const { return m_ShowOwnVideo; }
    void setShowOwnVideo(bool show);
    bool isAudioEnabled() const;
    bool isOptionsMenuVisible() const { return m_OptionsMenuVisible; }
    void setOptionsMenuVisible(bool visible);
    bool isOwnParticipantMenuVisible() const { return m_OwnParticipantMenuVisible; }
    void setOwnParticipantMenuVisible(bool visible);
    // What the window holds, as its help context: "comm", then "|chat",
    // "|call", "|share", "|myroom", "|video" as they apply.
    QString getActiveWindowContext() const;
    bool isAddParticipantsVisible() const { return m_AddParticipantsVisible; }
    void setAddParticipantsVisible(bool visible);
    bool isCallTransferVisible() const { return m_CallTransferVisible; }
    void setCallTransferVisible(bool visible);
    bool isCallParkVisible() const { return m_CallParkVisible; }
    void setCallParkVisible(bool visible);
    bool isCallTransferButtonVisible() const { return m_CallTransferButtonVisible; }
    bool isDialpadVisible() const;
    void setDialpadVisible(bool visible);
    QString getPyraError() const { return m_PyraError; }
    QString getPYRAError() const { return m_PyraError; }
    // Emits pyraErrorChanged() only on a change.
    void setPyraError(const QString& error);
    // Whether the session has a sharing object.
    bool meshtideActivated() const;
    // The sharing object's window model, or null.
    Corlen::Meshtide::WindowModel* windowModel() const;
    // The window numbers of the panel and the selector; -1 without one.
    qint64 shareControlPanelWinId() const;
    qint64 shareSelectorWinId() const;
    QObject* getShareTargetSelector() const;
    QObject* getShareControlPanel() const;
    bool isXmppConnected() const;
    QString getOwnName() const;
    QString getMeetMeError() const;
    void setMeetMeError(const QString& error);
    bool isVideoPanelVisible() const { return m_VideoPanelVisible; }
    void setVideoPanelVisible(bool visible);
    bool isLeftPaneVisible() const { return m_LeftPaneVisible; }
    void setLeftPaneVisible(bool visible);

    Q_INVOKABLE void setAttendedCallNumber(QString number);
    Q_INVOKABLE void showOptionsMenu();
    Q_INVOKABLE void showParticipantMouseOver(QVariant participant);
    Q_INVOKABLE void hideParticipantMouseOver();
    Q_INVOKABLE void triggerParticipantAction(QVariant participant, int actionId);
    Q_INVOKABLE QUrl getHomePath();
    // A link in a chat message is a peer's text: only web pages and mail
    // addresses are opened, anything else is refused and logged.
    Q_INVOKABLE bool openMessageLink(const QString& link);
    Q_INVOKABLE void searchTextChanged(QString text);
    Q_INVOKABLE void addParticipantClicked(QString uri, int contactId);

public slots:
    // Gives the call the classification of the entry: its data, or its
    // text without data.
    void callClassificationsMenuTriggered(Utils::Menu::MenuItem* item);
    // Asks for the preferences' dial-in number (the warning banner's link).
    void openPreferences();
    void setHistoryAgeSelected(int modelValue);
    void handleShareChanged(bool shareStarted);
    void openPyraTargetSelector();
    void closePyraTargetSelector();
    void updateSession();
    void showParticipantPopupMenu(QList<QObject*> participants);
    void showOwnParticipantPopupMenu();
    void toggleShowOwnVideo();
    void onShareStopped();
    void showProhibitedExtensionsClicked();
    void handleDroppedFiles(QList<QUrl> urls);
    void showAndActivate() override;
    // Puts the share's join link on the clipboard.
    void copyShareLink();

signals:
    void startFileTransfer(Corlen::Controllers::ChatInterface* chat, QString file);
    void openFileSelectionDialog();
    void transferCall(Corlen::Controllers::CommunicationSession* session, QString uri);
    void addParticipant(Corlen::Controllers::CommunicationSession* session, QString uri,
                        int contactId);
    void startPlayingFileIntoCall(QString file);
    void playIncomingMessageSound();
    void sessionChanged();
    void contactModelChanged();
    void ftModelChanged();
    void messageModelChanged(QAbstractItemModel* model);
    void smileysChanged();
    void participantsChanged();
    void newMessageCountChanged();
    void windowVisible(bool visible, const QML::CommunicationsWindow* window);
    void chatNotificationAccepted();
    void callNotificationAccepted();
    void meshtideNotificationAccepted();
    void callNotificationIgnored();
    void meshtideNotificationIgnored();
    void showOwnVideoChanged();
    void optionsMenuVisibleChanged();
    void ownParticipantMenuVisibleChanged();
    void addParticipantsVisibleChanged();
    void callTransferVisibleChanged();
    void callParkVisibleChanged();
    void callTransferButtonVisibleChanged();
    void dialpadVisibleChanged();
    void pyraErrorChanged();
    void preferencesActivated(Utils::Settings::SettingsPageType::Value page,
                              Utils::Settings::SettingsSectionType::Value section,
                              Utils::Settings::SettingsItemTextId::Value item);
    void xmppConnectedChanged();
    void meetMeErrorChanged();
    void ownNameChanged();
    void dropped();
    void videoPanelVisibleChanged(bool visible);
    void leftPaneVisibleChanged(bool visible);
    void aboutToBeDestroyed();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

protected slots:
    void primarySortFieldChanged();
    void cbCloseConfirmed();
    void cbCloseRejected();
    void openCloseConfirmation(bool ownerOfGroup);
    void sessionStateChanged(Corlen::Controllers::CommunicationSession* session, uint oldState,
                             uint newState, bool incoming);
    void onPYRAerror(PyraClient::PYRALIBERROR error, PyraClient::ErrorType type);
    void insertFileIntoCall(QString file);
    void fileSelectedToInsert(QString fname);
    void onMeetMeErrorReceived(Corlen::MyRoom::MeetMeErrorType error);
    void contactChanged();
    void contactNameOrPresenceChanged();
    void setRoomTitle();
    void callChanged();
    void videoStateChanged(Corlen::MediaEngine::CallBasePtr* call);
    void toggleFullScreen();
    void exitFullScreen();
    QString getMyRoomInfo();
    void incomingMessage();
    void chatActiveChanged();
    void fileSelected(QUrl file);
    void showCallDebugInfoWindow();
    void showSharingNotification();
    void meshtideStateChanged();
    void messageSendingFailed();
    // reason: what the kicker gave; empty without.
    void onKickedFromChat(QString kickerName, QString reason = QString());
    void onKickedFromShare();
    void transferCallTriggered();
    void callParkTriggered();
    void addParticipantsTriggered();
    void closeContactList();
    void setCallTransferButtonVisibility();
    void backgroundActivateWindow();
    void shareActiveInWindow();
    void openShareControlPanel();
    void shareSelectorCancelled();
    void shareSelectorDestroyed();
    void shareControlPanelClosed();
    void onRoomIsClosing(uint reason);
    void onShareStoppedForContentDestroyed();
    void optionsMenuAboutToHide();
    void ownParticipantMenuAboutToHide();
    void onContactDisplayNameChanged();

private slots:
    // The frame's panes need their minimum widths: the window is never
    // narrower than the frame says, nor than its own minimum.
    void followFrameMinimum();

private:
    void createParticipantsChain();
    void createActionProviders();
    void createMenus();
    void connectCommSessionSignals();
    void connectSharingSignals(QObject* meshtide);
    void onSharingStopped();
    // The one-to-one title of the session's contact.
    QString contactTitle(const Corlen::Controllers::CommunicationSession* session,
                         Corlen::Contacts::IContact* contact) const;
    enum class ContactList { Transfer, Park, AddParticipants };
    // Shows one of the transfer, park and add-participant lists, hiding the
    // others first, or hides it.
    void setContactListVisible(ContactList list, bool visible);
    bool& contactListFlag(ContactList list);
    void emitContactListChanged(ContactList list);
    void deleteMessageModels();
    void disconnectDialogSignaling();
    // The session's sharing object, or null.
    Corlen::Meshtide::MeshtideBase* sharing() const;
    Corlen::Meshtide::MeshtideNew* newSharing() const;
    void updateSuppressionList(qint64 windowId, bool add) const;
    bool chatIsMultiUser() const;
    // Whether the window's boxes stay on top, as communication windows do.
    bool alwaysOnTopBoxes() const;

    const Corlen::Sessions::SessionManagerBase* m_Manager;
    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
    Corlen::Actions::Provider* m_ActionsProvider = nullptr;             // owned
    Corlen::Actions::Provider* m_ContactActionsProvider = nullptr;      // owned
    Corlen::Actions::Provider* m_AttendedCallActionsProvider = nullptr; // owned
    Corlen::Actions::Source* m_AttendedCallSource = nullptr;            // owned
    Corlen::Models::CommsSessionParticipantsSort* m_ParticipantsSort = nullptr;
    Corlen::Models::SelectionHandler* m_ParticipantsList = nullptr;
    Utils::ParticipantSelectionHandler* m_ParticipantSelectionHandler = nullptr;
    Providers::ConfigXML* m_ConfigXml = nullptr;
    Corlen::Models::SearchFilter* m_ContactSearchModel = nullptr;
    Models::Chat::MessageModel* m_MessageModel = nullptr;              // owned
    Models::Chat::SortedMessageModel* m_SortedMessageModel = nullptr;  // owned
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> m_Smileys;
    // The smileys' texts, as the chat view's selector lists them.
    QStringListModel* m_SmileyTexts;
    Utils::Actions::CommunicationsWindowMenuActions* m_MenuActions = nullptr;  // owned
    Utils::Actions::ParticipantMenuActions* m_ParticipantMenuActions = nullptr;
    const Providers::Factory* m_Factory;
    Utils::MenuBarHandler* m_MenuBarHandler = nullptr;
    int m_NewMessageCount = 0;
    bool m_ShowOwnVideo = true;
    Dialogs::MessageWindow* m_CloseConfirmation = nullptr;
    bool m_CloseConfirmed = false;
    bool m_OptionsMenuVisible = false;
    bool m_OwnParticipantMenuVisible = false;
    QString m_PyraError;
    bool m_CallTransferVisible = false;
    bool m_CallParkVisible = false;
    bool m_AddParticipantsVisible = false;
    bool m_CallTransferButtonVisible = false;
    bool m_AlertPending = false;
    int m_AlertKinds = 0;
    CommunicationWindowDialpad* m_Dialpad = nullptr;  // owned
    ContactMouseOver* m_ParticipantCard = nullptr;    // owned
    QPointer<Dialogs::MessageWindow> m_DismissedDialog;
    Utils::CommunicationSessionUiHelper* m_UiHelper;
    QVariant m_MeetMeError;
    bool m_VideoPanelVisible = true;
    bool m_LeftPaneVisible = false;
    QPointer<QML::PyraShareSelector> m_ShareTargetSelector;
    QPointer<QML::ShareControlPanel> m_ShareControlPanel;
    // The selector's number as it went into the suppression list.
    qint64 m_SuppressedSelectorId = -1;
    QPointer<QObject> m_CallDebugWindow;
};

}  // namespace QML
