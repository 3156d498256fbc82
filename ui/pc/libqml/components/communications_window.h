#pragma once

#include <QPointer>

#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Actions {
class Provider;
}
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

class QAbstractItemModel;

namespace Utils {
namespace Menu {
class MenuItem;
}
}  // namespace Utils

namespace QML {

// The window of one call, chat, conference or share session. Least form:
// the session, its action providers, the own-video flag and the three
// panels; completed with the communication windows.
class CommunicationsWindow : public QML::Window {
    Q_OBJECT
    Q_PROPERTY(
        bool callTransferVisible READ isCallTransferVisible NOTIFY callTransferVisibleChanged)
    Q_PROPERTY(bool callParkVisible READ isCallParkVisible NOTIFY callParkVisibleChanged)
    Q_PROPERTY(bool addParticipantsVisible READ isAddParticipantsVisible NOTIFY
                   addParticipantsVisibleChanged)
public:
    CommunicationsWindow(Corlen::Controllers::CommunicationSession* session,
                         Corlen::Actions::Provider* actionsProvider,
                         Corlen::Actions::Provider* contactActionsProvider,
                         QWindow* parent = nullptr);

    // Null once the session object is gone.
    Corlen::Controllers::CommunicationSession* getSession() const { return m_Session; }
    Corlen::Actions::Provider* getActionsProvider() const { return m_ActionsProvider; }
    Corlen::Actions::Provider* getContactActionsProvider() const {
        return m_ContactActionsProvider;
    }
    // The participants of the window's communication, or null.
    QAbstractItemModel* getParticipants() const;
    bool getShowOwnVideo() const { return m_ShowOwnVideo; }
    // Control face: the entries callClassificationsMenuTriggered() was given.
    QList<Utils::Menu::MenuItem*> classificationItems() const { return m_ClassificationItems; }
    bool isCallTransferVisible() const { return m_CallTransferVisible; }
    bool isCallParkVisible() const { return m_CallParkVisible; }
    bool isAddParticipantsVisible() const { return m_AddParticipantsVisible; }

public slots:
    void toggleShowOwnVideo();
    void transferCallTriggered();
    void callParkTriggered();
    void addParticipantsTriggered();
    // Gives the call the classification of the entry. Least form: records
    // the entry.
    void callClassificationsMenuTriggered(Utils::Menu::MenuItem* item) {
        m_ClassificationItems << item;
    }

signals:
    void showOwnVideoChanged();
    void callTransferVisibleChanged();
    void callParkVisibleChanged();
    void addParticipantsVisibleChanged();

private:
    enum class Panel { Transfer, Park, AddParticipants };
    // Shows one panel and hides the other two.
    void showPanel(Panel panel);

    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
    QPointer<Corlen::Actions::Provider> m_ActionsProvider;
    QPointer<Corlen::Actions::Provider> m_ContactActionsProvider;
    bool m_ShowOwnVideo = false;
    bool m_CallTransferVisible = false;
    bool m_CallParkVisible = false;
    bool m_AddParticipantsVisible = false;
    QList<Utils::Menu::MenuItem*> m_ClassificationItems;
};

}  // namespace QML
