#include "ui/pc/Utils/Search/search_ldap.h"

#include "platform/corlen/configuration/config.h"

namespace Utils {
namespace Search {

SearchLdap::SearchLdap(Corlen::Controllers::Search::SearchController* controller,
                       const Corlen::Configuration::Config* config,
                       Corlen::Models::SearchGroups* groups, QObject* parent)
    : Search(controller, config, groups, true, parent) {
    if (config)
        setMinimumSearchLength(
            config->getValue(Corlen::Configuration::Config::DirectorySearchMinimumLength).toInt());
}

Corlen::Contacts::Search::SearchType SearchLdap::getSearchType() const {
    return Corlen::Contacts::Search::LdapSearch;
}

QString SearchLdap::getName() const { return QObject::tr("Corporate Directory"); }

}  // namespace Search
}  // namespace Utils
