#include "ui/pc/Utils/Search/search_outlook.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE_CHANNEL("ui/pc/Utils/Search/search_outlook", "ContactSearchLogger")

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

void SearchOutlook::onSearchError(int code, const QString& error) {
    Search::onSearchError(code, error);
    QString message;
    switch (code) {
        case 1: message = tr("Outlook search is initializing", "ERROR"); break;
        case 2: message = tr("Operation timeout", "ERROR"); break;
        case 3:
            if (!error.isEmpty()) {
                message = error;
                break;
            }
            Q_FALLTHROUGH();
        default: message = tr("Unknown error while obtaining contacts from Outlook", "ERROR"); break;
    }
    OVRA_ERROR << "Outlook error: " << message;
}

}  // namespace Search
}  // namespace Utils
