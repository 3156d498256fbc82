#include "ui/pc/libqml/components/contact_card.h"

#include "platform/corlen/contacts/icontact.h"

namespace QML {

ContactCard::ContactCard(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>,
                         Corlen::Contacts::IContact* contact, const Corlen::Configuration::Config*,
                         Providers::Factory*, Corlen::Controllers::Search::SearchController*,
                         bool alwaysOnTop, QWindow* parent)
    : Window(alwaysOnTop, true, false, parent), m_Contact(contact) {}

ContactCard::~ContactCard() = default;

Corlen::Contacts::IContact* ContactCard::getContact() const { return m_Contact; }

}  // namespace QML
