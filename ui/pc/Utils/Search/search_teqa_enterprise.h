#pragma once

#include "ui/pc/Utils/Search/search_teqa.h"

namespace Utils {
namespace Search {

// The whole Teqa enterprise directory, loaded once on the first-time check.
// Its results add up and outlive an error; in a directory too large for
// presence its contacts have the enterprise switch off.
class SearchTeqaEnterprise : public SearchTeqa {
    Q_OBJECT
public:
    SearchTeqaEnterprise(Corlen::Controllers::Search::SearchController* controller,
                         const Corlen::Configuration::Config* config,
                         Corlen::Models::SearchGroups* groups, QObject* parent);

    Corlen::Contacts::Search::SearchType getSearchType() const override;
    QString getName() const override;
    void firstTimeCheck() override;
    void removeAllContactsFromModel() override;
    Corlen::Contacts::IContact* handleContactResult(const ContactSearchResult& hit) override;
    // Takes the directory's record count from the controller.
    void setTotalAvailableRecords();

protected slots:
    void onPartialResult(const QList<Corlen::Controllers::Search::ContactSearchResult>& results) override;
    void onSearchDone(const QList<Corlen::Controllers::Search::ContactSearchResult>& results) override;

private:
    int m_TotalAvailableRecords = 0;
    int m_EnterpriseLimit;
};

}  // namespace Search
}  // namespace Utils
