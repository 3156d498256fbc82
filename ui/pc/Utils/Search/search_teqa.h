#pragma once

#include "ui/pc/Utils/Search/search.h"

namespace Utils {
namespace Search {

// The Teqa directory.
class SearchTeqa : public Search {
    Q_OBJECT
public:
    SearchTeqa(Corlen::Controllers::Search::SearchController* controller,
               const Corlen::Configuration::Config* config, Corlen::Models::SearchGroups* groups,
               bool firstTimeCheck, QObject* parent);

    Corlen::Contacts::Search::SearchType getSearchType() const override;
    QString getName() const override;
};

}  // namespace Search
}  // namespace Utils
