#pragma once

#include <QPointer>

#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {
class Contacts;
}
namespace Controllers {
namespace Search {
class SearchController;
}
}  // namespace Controllers
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace QML {

// The contact card; with a null contact a card for a new contact. Least form:
// it keeps the contact and its modes; completed with the contact card.
class ContactCard : public Window {
    Q_OBJECT
public:
    ContactCard(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                Corlen::Contacts::IContact* contact, const Corlen::Configuration::Config* config,
                Providers::Factory* factory, Corlen::Controllers::Search::SearchController* search,
                bool alwaysOnTop, QWindow* parent = nullptr);

    void setEditMode(bool edit) { m_EditMode = edit; }
    void setAddMode(bool add) { m_AddMode = add; }
    // Counts only, until the card shows itself.
    void activate() { ++m_Activated; }
    int activateCount() const { return m_Activated; }
    // The contact shown; null for a new one or once it is gone.
    Corlen::Contacts::IContact* getContact() const { return m_Contact; }
    bool isEditMode() const { return m_EditMode; }
    bool isAddMode() const { return m_AddMode; }

signals:
    void contactAdded();

private:
    QPointer<Corlen::Contacts::IContact> m_Contact;
    bool m_EditMode = false;
    bool m_AddMode = false;
    int m_Activated = 0;
};

}  // namespace QML
