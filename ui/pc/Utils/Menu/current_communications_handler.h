#pragma once

#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Controllers {
class CommsSessionController;
}
}  // namespace Corlen

namespace Utils {

class CommunicationsWindowManager;
class MenuActionStore;

namespace Menu {
class MenuModel;
}

// The Conversations menu's list of open communications. Least form: it
// keeps what it was given; completed with the section.
class CurrentCommunicationsHandler : public QObject {
    Q_OBJECT
public:
    CurrentCommunicationsHandler(Utils::Menu::MenuModel* menu, const Utils::MenuActionStore& store,
                                 const Utils::CommunicationsWindowManager* manager,
                                 const Corlen::Controllers::CommsSessionController* controller,
                                 QObject* parent);

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    const Utils::MenuActionStore& getStore() const { return m_Store; }
    const Utils::CommunicationsWindowManager* getManager() const { return m_Manager; }
    const Corlen::Controllers::CommsSessionController* getController() const {
        return m_Controller;
    }

private:
    QPointer<Utils::Menu::MenuModel> m_Menu;
    const Utils::MenuActionStore& m_Store;
    const Utils::CommunicationsWindowManager* m_Manager;
    const Corlen::Controllers::CommsSessionController* m_Controller;
};

}  // namespace Utils
