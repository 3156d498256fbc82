#pragma once

#include "ui/pc/Utils/Search/search.h"

namespace Utils {
namespace Search {

// The Outlook contacts.
// Its errors are logged, never shown.
class SearchOutlook : public Search {
    Q_OBJECT
public:
    SearchOutlook(Corlen::Controllers::Search::SearchController* controller,
                  const Corlen::Configuration::Config* config, Corlen::Models::SearchGroups* groups,
                  QObject* parent);

    Corlen::Contacts::Search::SearchType getSearchType() const override;
    QString getName() const override;

protected slots:
    void onSearchError(int code, const QString& error) override;
};

}  // namespace Search
}  // namespace Utils
