#pragma once

#include "ui/pc/Utils/Search/search.h"

namespace Utils {
namespace Search {

// The Outlook contacts.
// Completed with the search manager that drives it.
class SearchOutlook : public Search {
    Q_OBJECT
public:
    SearchOutlook(Corlen::Controllers::Search::SearchController* controller,
                  const Corlen::Configuration::Config* config, Corlen::Models::SearchGroups* groups,
                  QObject* parent);

    Corlen::Contacts::Search::SearchType getSearchType() const override;
    QString getName() const override;
};

}  // namespace Search
}  // namespace Utils
