#include "ui/pc/Utils/Search/search_ldap.h"

namespace Utils {
namespace Search {

SearchLdap::SearchLdap(Corlen::Controllers::Search::SearchController* controller,
                       const Corlen::Configuration::Config* config,
                       Corlen::Models::SearchGroups* groups, QObject* parent)
    : Search(controller, config, groups, true, parent) {}

Corlen::Contacts::Search::SearchType SearchLdap::getSearchType() const {
    return Corlen::Contacts::Search::LdapSearch;
}

QString SearchLdap::getName() const { return QObject::tr("Corporate Directory"); }

}  // namespace Search
}  // namespace Utils
