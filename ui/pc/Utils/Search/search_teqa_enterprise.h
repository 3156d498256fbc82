#pragma once

#include "ui/pc/Utils/Search/search_teqa.h"

namespace Utils {
namespace Search {

// The whole Teqa enterprise directory, loaded once.
// Completed with the search manager that drives it.
class SearchTeqaEnterprise : public SearchTeqa {
    Q_OBJECT
public:
    SearchTeqaEnterprise(Corlen::Controllers::Search::SearchController* controller,
                         const Corlen::Configuration::Config* config,
                         Corlen::Models::SearchGroups* groups, QObject* parent);

    Corlen::Contacts::Search::SearchType getSearchType() const override;
    QString getName() const override;
};

}  // namespace Search
}  // namespace Utils
