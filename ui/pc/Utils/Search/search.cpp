#include "ui/pc/Utils/Search/search.h"

#include <QRegularExpression>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts_impl.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/search/hit_properties.h"
#include "platform/corlen/models/search_groups.h"
#include "ui/pc/Utils/Search/search_ldap.h"
#include "ui/pc/Utils/Search/search_manager.h"
#include "ui/pc/Utils/Search/search_outlook.h"
#include "ui/pc/Utils/Search/search_teqa.h"
#include "ui/pc/Utils/Search/search_teqa_enterprise.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE_CHANNEL("ui/pc/Utils/Search/search", "ContactSearchLogger")

namespace Utils {
namespace Search {

using Corlen::Contacts::Properties::Key;
namespace CoreSearch = Corlen::Controllers::Search;

namespace {

// Asks for every result the directory has.
constexpr unsigned int kAllResults = 4294967295u;
// A result list of at most this many hits is shown open.
constexpr int kMostHitsShownOpen = 10;

}  // namespace

void addProperty(const Search::ContactSearchResult& hit, Search::Properties& properties, Key key,
                 const QString& name) {
    const QString value = CoreSearch::hitField(hit, name);
    if (!value.isEmpty()) properties.insert(key, value);
}

Search::Search(CoreSearch::SearchController* controller, const Corlen::Configuration::Config* config,
               Corlen::Models::SearchGroups* groups, bool firstTimeCheck, QObject* parent)
    : QObject(parent),
      m_Controller(controller),
      m_Config(config),
      m_Results(new Corlen::Contacts::ContactsImpl(config)),
      m_SearchGroups(groups),
      m_FirstTimeCheck(firstTimeCheck) {}

Search::~Search() { delete m_Results; }

void Search::setResults(Corlen::Contacts::ContactsImpl* results) {
    if (results == m_Results) return;
    delete m_Results;
    m_Results = results;
}

Search* Search::createSearch(CoreSearch::SearchController* controller,
                             Corlen::Contacts::Search::SearchType type,
                             const Corlen::Configuration::Config* config,
                             Corlen::Models::SearchGroups* groups, QObject* parent) {
    switch (type) {
        case Corlen::Contacts::Search::TeqaSearch:
            return new SearchTeqa(controller, config, groups, false, parent);
        case Corlen::Contacts::Search::TeqaEnterpriseSearch:
            return new SearchTeqaEnterprise(controller, config, groups, parent);
        case Corlen::Contacts::Search::OutlookSearch:
            return new SearchOutlook(controller, config, groups, parent);
        case Corlen::Contacts::Search::LdapSearch:
            return new SearchLdap(controller, config, groups, parent);
        default:
            return nullptr;
    }
}

bool Search::isAvailable() const { return m_Controller && m_Controller->isSearchAvailable(getSearchType()); }
bool Search::isEnabled() const { return m_Controller && m_Controller->isSearchEnabled(getSearchType()); }
bool Search::isChecked() const { return m_Controller && m_Controller->isSearchChecked(getSearchType()); }
bool Search::isReady() const { return m_Controller && m_Controller->isSearchReady(getSearchType()); }

bool Search::isGroupInserted() const {
    return m_SearchGroups && m_Group && m_SearchGroups->hasGroup(m_Group);
}

void Search::insertGroup() {
    if (!m_SearchGroups || !isAvailable() || !isChecked()) return;
    if (m_Group) {
        if (!m_SearchGroups->hasGroup(m_Group)) m_SearchGroups->addGroup(m_Group);
        return;
    }
    m_Group = m_SearchGroups->addSearchModel(m_Results->getModel(3));
    if (m_Group) m_Group->setName(getName());
}

void Search::removeGroup() {
    if (!isGroupInserted()) return;
    // The core's search goes on; only its hits no longer reach this search.
    disconnectResult();
    m_SearchGroups->removeGroup(m_Group);
}

void Search::firstTimeCheck() { m_FirstTimeCheck = false; }

void Search::updatePrimarySortField() { m_Results->updatePrimarySortField(); }

void Search::updateFuriganaSelected() { m_Results->updateFuriganaSelected(); }

void Search::removeAllContactsFromModel() { m_Results->removeAllContacts(); }

void Search::search(const QString& text) {
    const bool groupAllows = !m_SearchGroups || isGroupInserted();
    if (text.length() < m_MinimumSearchLength || !groupAllows || !m_Controller) {
        abort();
        return;
    }
    const QString query = text.endsWith(QLatin1Char('*')) ? text : text + QLatin1Char('*');
    startSearch(CoreSearch::ContactSearchData(query, kAllResults));
}

void Search::startSearch(const CoreSearch::ContactSearchData& data) {
    if (!isEnabled()) return;
    CoreSearch::ContactSearchResult2* result = m_Controller->startSearch(getSearchType(), data);
    if (!result) return;
    // Hits of an earlier text must not replace those of this one.
    disconnectResult();
    m_Result = result;
    setSearching(true);
    connectResult();
}

void Search::connectResult() {
    PONDREL_CONNECT_CHECK(3, connect(m_Result,
        SIGNAL(partialResult( const QList<Corlen::Controllers::Search::ContactSearchResult>& )),
        this, SLOT(onPartialResult( const QList<Corlen::Controllers::Search::ContactSearchResult>& ))));
    PONDREL_CONNECT_CHECK(3, connect(m_Result,
        SIGNAL(searchDone( const QList<Corlen::Controllers::Search::ContactSearchResult>& )),
        this, SLOT(onSearchDone( const QList<Corlen::Controllers::Search::ContactSearchResult>& ))));
    PONDREL_CONNECT_CHECK(3, connect(m_Result, SIGNAL(searchError( int, const QString& )), this,
                                     SLOT(onSearchError( int, const QString& ))));
}

void Search::disconnectResult() {
    if (m_Result) disconnect(m_Result, nullptr, this, nullptr);
}

void Search::abort() {
    stopSearch();
    resetResults();
}

void Search::stopSearch() {
    if (m_Controller && m_Result) m_Controller->cancelSearch(m_Result);
    setSearching(false);
}

void Search::setGroupSearching(bool searching) {
    if (m_Group) m_Group->setSearching(searching);
}

void Search::setSearching(bool searching) {
    setGroupSearching(searching);
    if (searching == m_Searching) return;
    m_Searching = searching;
    emit this->searching(searching);
}

void Search::resetResults() { m_Results->removeAllContacts(); }

void Search::updateTranslation() {
    if (m_Group) m_Group->setName(getName());
}

void Search::parseResult(const QList<ContactSearchResult>& results) {
    if (!m_Results) return;
    removeAllContactsFromModel();
    if (m_Group) m_Group->setOpen(results.size() <= kMostHitsShownOpen);
    for (const ContactSearchResult& hit : results) handleContactResult(hit);
}

void Search::onPartialResult(const QList<ContactSearchResult>& results) { parseResult(results); }

void Search::onSearchDone(const QList<ContactSearchResult>& results) {
    setSearching(false);
    parseResult(results);
}

void Search::onSearchError(int, const QString&) {
    setSearching(false);
    removeAllContactsFromModel();
}

Corlen::Contacts::IContact* Search::handleContactResult(const ContactSearchResult& hit) {
    const Properties properties = CoreSearch::hitProperties(hit, needsDisplayNameInformation(hit));
    Corlen::Contacts::IContact* contact = m_Results->createContact(-1);
    if (!contact) return nullptr;
    if (contact->setProperties(properties, {}, false) && m_Results->addContact(contact, false, true)) {
        contact->setSearchResult(true);
        contact->setSearchText(SearchManager::m_SearchText);
        return contact;
    }
    delete contact;
    return nullptr;
}

bool Search::needsDisplayNameInformation(const ContactSearchResult& hit) const {
    if (getSearchType() != Corlen::Contacts::Search::LdapSearch) return true;
    const QString displayName = hit->displayName();
    return !displayName.isEmpty() &&
           displayName != QStringLiteral("%1 %2").arg(hit->firstName(), hit->lastName());
}

bool Search::isPhoneNumber(const QString& text) const {
    if (text.count(QLatin1Char('p')) > 1) return false;
    static const QRegularExpression dialable(QStringLiteral("^[#p0-9\\+\\*\\.\\(\\)\\-\\s]*\\z"));
    return dialable.match(text).hasMatch();
}

}  // namespace Search
}  // namespace Utils
