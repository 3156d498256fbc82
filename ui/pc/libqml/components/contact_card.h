#pragma once

#include <QPointer>

#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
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

// The card of one contact, or of a new one. Least form: it shows itself and
// keeps its modes; completed with the contact card.
class ContactCard : public Window {
    Q_OBJECT
public:
    ContactCard(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                Corlen::Contacts::IContact* contact, const Corlen::Configuration::Config* config,
                Providers::Factory* factory, Corlen::Controllers::Search::SearchController* search,
                bool alwaysOnTop, QWindow* parent = nullptr);
    ~ContactCard() override;

    // The contact shown; null for a new one.
    Corlen::Contacts::IContact* getContact() const;
    void setEditMode(bool edit) { m_EditMode = edit; }
    void setAddMode(bool add) { m_AddMode = add; }
    bool isEditMode() const { return m_EditMode; }
    bool isAddMode() const { return m_AddMode; }
    void activate() { ++m_Activated; }
    int activateCount() const { return m_Activated; }

signals:
    void contactAdded();

private:
    QPointer<Corlen::Contacts::IContact> m_Contact;
    bool m_EditMode = false;
    bool m_AddMode = false;
    int m_Activated = 0;
};

}  // namespace QML
