#include "ui/pc/Utils/Search/search_manager.h"

#include "ovra/core/logger/trace_scope.h"
#include "platform/corlen/contact_list/contacts_impl.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE_CHANNEL("ui/pc/Utils/Search/search_manager", "ContactSearchLogger")

namespace Utils {
namespace Search {

QString SearchManager::m_SearchText;

namespace {
const Corlen::Contacts::Search::SearchType kTextDrivenKinds[] = {
    Corlen::Contacts::Search::TeqaSearch, Corlen::Contacts::Search::OutlookSearch,
    Corlen::Contacts::Search::LdapSearch};
}  // namespace

SearchManager::SearchManager(Corlen::Models::SearchGroups* groups,
                             Corlen::Controllers::Search::SearchController* controller,
                             QObject* parent)
    : QObject(parent), m_SearchGroups(groups), m_SearchController(controller) {
    for (Corlen::Contacts::Search::SearchType type : kTextDrivenKinds)
        insertSearch(Search::createSearch(controller, type, controller ? controller->config() : nullptr,
                                          groups, nullptr));
}

SearchManager::~SearchManager() {
    for (Search* search : qAsConst(m_Searches)) {
        if (!search) continue;
        search->abort();
        delete search;
    }
    if (m_EnterpriseSearch) {
        m_EnterpriseSearch->abort();
        delete m_EnterpriseSearch;
    }
}

void SearchManager::insertSearch(Search* search) {
    if (!search) return;
    const Corlen::Contacts::Search::SearchType type = search->getSearchType();
    m_Searches.insert(type, search);
    insertGroup(type);
}

void SearchManager::insertGroup(Corlen::Contacts::Search::SearchType type) {
    if (Search* search = m_Searches.value(type)) search->insertGroup();
}

void SearchManager::removeGroup(Corlen::Contacts::Search::SearchType type) {
    if (Search* search = m_Searches.value(type)) search->removeGroup();
}

QAbstractItemModel* SearchManager::createEnterpriseSearch() {
    m_EnterpriseSearch = Search::createSearch(
        m_SearchController, Corlen::Contacts::Search::TeqaEnterpriseSearch,
        m_SearchController ? m_SearchController->config() : nullptr, m_SearchGroups, nullptr);
    if (!m_EnterpriseSearch) return nullptr;
    QAbstractItemModel* model = m_EnterpriseSearch->getResults()->getModel(3);
    PONDREL_CONNECT_CHECK(4, connect(m_EnterpriseSearch, SIGNAL(searching( bool )), this,
                                     SIGNAL(enterpriseSearching( bool ))));
    m_EnterpriseSearch->firstTimeCheck();
    return model;
}

void SearchManager::setSearchText(const QString& text) {
    Ovra::Core::Logging::CTraceScope scope("setSearchText", ovraLogFile, __LINE__, false,
                                           "ContactSearchLogger");
    if (text.isEmpty()) {
        m_SearchText.clear();
        resetResults();
        return;
    }
    m_SearchText = text;
    for (auto it = m_Searches.cbegin(); it != m_Searches.cend(); ++it) {
        if (!it.value()) continue;
        if (it.value()->isEnabled())
            insertGroup(it.key());
        else
            removeGroup(it.key());
    }
    startSearches();
}

void SearchManager::startSearches() {
    resetResults();
    for (Search* search : qAsConst(m_Searches)) {
        if (search && search->isEnabled() && search->isAvailable() && search->isChecked() &&
            search->isReady())
            search->search(m_SearchText);
    }
}

void SearchManager::stopSearches() {
    m_SearchText.clear();
    resetResults();
}

void SearchManager::resetResults() {
    for (Search* search : qAsConst(m_Searches))
        if (search) search->abort();
}

QList<Search*> SearchManager::getSearches() const { return m_Searches.values(); }

bool SearchManager::isSearching(Corlen::Contacts::Search::SearchType type) const {
    if (m_Searches.contains(type)) {
        const Search* search = m_Searches.value(type);
        return search && search->isSearching();
    }
    return m_EnterpriseSearch && m_EnterpriseSearch->getSearchType() == type &&
           m_EnterpriseSearch->isSearching();
}

void SearchManager::updateTranslations() {
    for (Search* search : qAsConst(m_Searches))
        if (search && search->isEnabled()) search->updateTranslation();
}

void SearchManager::firstTimeCheck(Corlen::Contacts::Search::SearchType searchType) {
    if (!m_Searches.contains(searchType))
        m_Searches.insert(searchType, Search::createSearch(m_SearchController, searchType,
                                                           m_SearchController ? m_SearchController->config() : nullptr,
                                                           m_SearchGroups, nullptr));
    if (Search* search = m_Searches.value(searchType)) search->firstTimeCheck();
}

void SearchManager::addProperty(const Search::ContactSearchResult& hit, Search::Properties& properties,
                                Corlen::Contacts::Properties::Key key, const QString& name) {
    Utils::Search::addProperty(hit, properties, key, name);
}

}  // namespace Search
}  // namespace Utils
