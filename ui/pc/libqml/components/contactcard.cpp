#include "ui/pc/libqml/components/contactcard.h"

namespace QML {

ContactCard::ContactCard(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>, Corlen::Contacts::IContact* contact,
                         const Corlen::Configuration::Config*, Providers::Factory*,
                         Corlen::Controllers::Search::SearchController*, bool alwaysOnTop, QWindow* parent)
    : Window(alwaysOnTop, false, true, parent), m_Contact(contact) {}

}  // namespace QML
