#include "ui/pc/Utils/Search/search_teqa.h"

#include "platform/corlen/configuration/config.h"

namespace Utils {
namespace Search {

SearchTeqa::SearchTeqa(Corlen::Controllers::Search::SearchController* controller,
                       const Corlen::Configuration::Config* config,
                       Corlen::Models::SearchGroups* groups, bool firstTimeCheck, QObject* parent)
    : Search(controller, config, groups, firstTimeCheck, parent) {
    if (config)
        setMinimumSearchLength(
            config->getValue(Corlen::Configuration::Config::DirectorySearchMinimumLength).toInt());
}

Corlen::Contacts::Search::SearchType SearchTeqa::getSearchType() const {
    return Corlen::Contacts::Search::TeqaSearch;
}

QString SearchTeqa::getName() const { return QObject::tr("Directory"); }

}  // namespace Search
}  // namespace Utils
