#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
}  // namespace Corlen

namespace QML {
class CommunicationsWindow;
}

namespace Utils {

class CommunicationsWindowManager;
class MenuActionStore;

namespace Menu {
class MenuItem;
class MenuModel;
}  // namespace Menu

// The Conversations menu's list of open communication windows, each entry
// opening that window's own Communication menu, under a title that says
// whether a communication is active. Entries follow the windows; the title
// follows the sessions this handler has seen being created.
class CurrentCommunicationsHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sectionTitle READ getSectionTitle NOTIFY sectionTitleChanged)
public:
    CurrentCommunicationsHandler(Utils::Menu::MenuModel* menu, const Utils::MenuActionStore& store,
                                 const Utils::CommunicationsWindowManager* manager,
                                 const Corlen::Controllers::CommsSessionController* controller,
                                 QObject* parent);
    ~CurrentCommunicationsHandler() override;

    QString getSectionTitle() const;
    void createMenuItem(QML::CommunicationsWindow* window);

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    const Utils::CommunicationsWindowManager* getManager() const;
    const Corlen::Controllers::CommsSessionController* getController() const;

public slots:
    void onSessionCreated(Corlen::Controllers::CommunicationSession* sess);
    void onSessionDestroyed();
    void onWindowDestroyed();

signals:
    void sectionTitleChanged();

protected:
    bool event(QEvent* event) override;

private:
    QPointer<Utils::Menu::MenuModel> m_Menu;
    QPointer<const Utils::CommunicationsWindowManager> m_CommsWindowManager;
    QPointer<const Corlen::Controllers::CommsSessionController> m_Controller;
    QList<QObject*> m_Sessions;
    QHash<QObject*, Utils::Menu::MenuItem*> m_WindowItems;
};

}  // namespace Utils
