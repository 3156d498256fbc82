#include "ui/pc/Utils/Search/search_teqa_enterprise.h"

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"

namespace Utils {
namespace Search {

namespace {
// Above this many records a directory is too large for presence.
constexpr int kMostRecordsWithPresence = 100;
}  // namespace

SearchTeqaEnterprise::SearchTeqaEnterprise(Corlen::Controllers::Search::SearchController* controller,
                                           const Corlen::Configuration::Config* config,
                                           Corlen::Models::SearchGroups* groups, QObject* parent)
    : SearchTeqa(controller, config, groups, true, parent),
      m_EnterpriseLimit(
          config ? config->getValue(Corlen::Configuration::Config::EnterpriseDirectoryLimit).toInt() : 0) {
    setMinimumSearchLength(0);
}

Corlen::Contacts::Search::SearchType SearchTeqaEnterprise::getSearchType() const {
    return Corlen::Contacts::Search::TeqaEnterpriseSearch;
}

QString SearchTeqaEnterprise::getName() const { return QObject::tr("Directory"); }

void SearchTeqaEnterprise::firstTimeCheck() {
    if (isFirstTimeCheck()) startSearch(Corlen::Controllers::Search::ContactSearchData());
    SearchTeqa::firstTimeCheck();
}

// The loaded directory stays: parts add to it and an error keeps it.
void SearchTeqaEnterprise::removeAllContactsFromModel() {}

Corlen::Contacts::IContact* SearchTeqaEnterprise::handleContactResult(const ContactSearchResult& hit) {
    Corlen::Contacts::IContact* contact = SearchTeqa::handleContactResult(hit);
    const bool tooLarge = m_TotalAvailableRecords > kMostRecordsWithPresence &&
                          (m_EnterpriseLimit == 0 || m_EnterpriseLimit > kMostRecordsWithPresence);
    if (contact && tooLarge) contact->setEnterprise(false);
    return contact;
}

void SearchTeqaEnterprise::setTotalAvailableRecords() {
    if (getController())
        m_TotalAvailableRecords =
            getController()->getTotalAvailableRecords(Corlen::Contacts::Search::TeqaEnterpriseSearch);
}

void SearchTeqaEnterprise::onPartialResult(const QList<ContactSearchResult>& results) {
    setTotalAvailableRecords();
    SearchTeqa::onPartialResult(results);
}

void SearchTeqaEnterprise::onSearchDone(const QList<ContactSearchResult>& results) {
    setTotalAvailableRecords();
    SearchTeqa::onSearchDone(results);
}

}  // namespace Search
}  // namespace Utils
