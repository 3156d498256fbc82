#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Corlen {
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
}  // namespace Corlen

namespace Utils {

class CommunicationsWindowManager;

namespace Menu {
class MenuItem;
class MenuModel;
}  // namespace Menu

// One entry per other communication session in a communication window's
// transfer (or conference) menu: titled like that session's window, shown
// while the core allows the transfer (or conference), and asking the
// controller to carry it out when chosen.
class TransferConferenceHandler : public QObject {
    Q_OBJECT
public:
    TransferConferenceHandler(Utils::Menu::MenuModel* menu, bool transfer,
                              const QString& ownIdentity,
                              const Utils::CommunicationsWindowManager* windowManager,
                              Corlen::Controllers::CommsSessionController* controller,
                              Corlen::Controllers::CommunicationSession* session, QObject* parent);
    ~TransferConferenceHandler() override;

public slots:
    void onSessionCreated(Corlen::Controllers::CommunicationSession* sess);
    void onSessionRemoved(Corlen::Controllers::CommunicationSession* sess);
    void onSessionModified(Corlen::Controllers::CommunicationSession* sess = nullptr);

private:
    void connectToSession(Corlen::Controllers::CommunicationSession* session);
    void createMenuItem(Corlen::Controllers::CommunicationSession* session);
    void checkMenuItemVisibility(Corlen::Controllers::CommunicationSession* sess);
    int findIndexToInsert() const;

    QHash<Corlen::Controllers::CommunicationSession*, Utils::Menu::MenuItem*> m_MenuItems;
    QPointer<Utils::Menu::MenuModel> m_Menu;
    Corlen::Controllers::CommunicationSession* m_Session;
    Corlen::Controllers::CommsSessionController* m_CommsSessionController;
    const Utils::CommunicationsWindowManager* m_CommsWindowManager;
    const bool m_Transfer;
    const QString m_OwnIdentity;
};

}  // namespace Utils
