#include "ui/pc/Utils/Search/search_outlook.h"

namespace Utils {
namespace Search {

SearchOutlook::SearchOutlook(Corlen::Controllers::Search::SearchController* controller,
                             const Corlen::Configuration::Config* config,
                             Corlen::Models::SearchGroups* groups, QObject* parent)
    : Search(controller, config, groups, true, parent) {}

Corlen::Contacts::Search::SearchType SearchOutlook::getSearchType() const {
    return Corlen::Contacts::Search::OutlookSearch;
}

QString SearchOutlook::getName() const { return QObject::tr("Outlook"); }

}  // namespace Search
}  // namespace Utils
