#include "platform/corlen/controllers/search/search_controller.h"

namespace Corlen {
namespace Controllers {
namespace Search {

using Corlen::Contacts::Search::SearchType;

QList<ContactSearchResult> ContactSearchResult2::toResults(const QList<ContactSearchFields>& hits) {
    QList<ContactSearchResult> results;
    for (const ContactSearchFields& hit : hits) results << ContactSearchResult(new ContactSearchResultPtr(hit));
    return results;
}

bool SearchController::isSearchAvailable(SearchType type) const { return kindState(type).available; }
bool SearchController::isSearchEnabled(SearchType type) const { return kindState(type).enabled; }
bool SearchController::isSearchChecked(SearchType type) const { return kindState(type).checked; }
bool SearchController::isSearchReady(SearchType type) const { return kindState(type).ready; }

ContactSearchResult2* SearchController::startSearch(SearchType type, const ContactSearchData& data) {
    if (m_NullStart) {
        m_NullStart = false;
        return nullptr;
    }
    auto* search = new ContactSearchResult2(type, data, this);
    m_Searches << search;
    return search;
}

void SearchController::cancelSearch(ContactSearchResult2* search) {
    if (!search) return;
    ++m_Cancels;
    search->cancel();
}

void SearchController::enableAllKinds() {
    KindState all;
    all.available = all.enabled = all.checked = all.ready = true;
    for (SearchType type : {Corlen::Contacts::Search::TeqaSearch,
                            Corlen::Contacts::Search::TeqaEnterpriseSearch,
                            Corlen::Contacts::Search::OutlookSearch, Corlen::Contacts::Search::LdapSearch})
        setKindState(type, all);
}

QList<ContactSearchResult2*> SearchController::searches() const {
    QList<ContactSearchResult2*> live;
    for (const auto& search : m_Searches)
        if (search) live << search.data();
    return live;
}

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
