#pragma once

#include <QObject>
#include <QPointer>

#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Contacts {
class Contacts;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace Utils {

namespace Menu {
class MenuModel;
}

// The Groups section of the Contacts menu: one entry per contact group.
// Least form: it keeps what it was given; completed with the section.
class GroupsHandler : public QObject {
    Q_OBJECT
public:
    GroupsHandler(Utils::Menu::MenuModel* menu,
                  Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                  const Providers::Factory* factory, QObject* parent);

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> getContacts() const {
        return m_Contacts;
    }
    const Providers::Factory* getFactory() const { return m_Factory; }

private:
    QPointer<Utils::Menu::MenuModel> m_Menu;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    const Providers::Factory* m_Factory;
};

}  // namespace Utils
