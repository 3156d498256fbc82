#include "ui/pc/Utils/Search/search_teqa.h"

namespace Utils {
namespace Search {

SearchTeqa::SearchTeqa(Corlen::Controllers::Search::SearchController* controller,
                       const Corlen::Configuration::Config* config,
                       Corlen::Models::SearchGroups* groups, bool firstTimeCheck, QObject* parent)
    : Search(controller, config, groups, firstTimeCheck, parent) {}

Corlen::Contacts::Search::SearchType SearchTeqa::getSearchType() const {
    return Corlen::Contacts::Search::TeqaSearch;
}

QString SearchTeqa::getName() const { return QObject::tr("Directory"); }

}  // namespace Search
}  // namespace Utils
