#include "ui/pc/Utils/Search/search_teqa_enterprise.h"

namespace Utils {
namespace Search {

SearchTeqaEnterprise::SearchTeqaEnterprise(Corlen::Controllers::Search::SearchController* controller,
                                           const Corlen::Configuration::Config* config,
                                           Corlen::Models::SearchGroups* groups, QObject* parent)
    : SearchTeqa(controller, config, groups, true, parent) {}

Corlen::Contacts::Search::SearchType SearchTeqaEnterprise::getSearchType() const {
    return Corlen::Contacts::Search::TeqaEnterpriseSearch;
}

QString SearchTeqaEnterprise::getName() const { return QObject::tr("Directory"); }

}  // namespace Search
}  // namespace Utils
