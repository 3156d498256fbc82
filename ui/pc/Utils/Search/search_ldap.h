#pragma once

#include "ui/pc/Utils/Search/search.h"

namespace Utils {
namespace Search {

// A corporate LDAP directory.
class SearchLdap : public Search {
    Q_OBJECT
public:
    SearchLdap(Corlen::Controllers::Search::SearchController* controller,
               const Corlen::Configuration::Config* config, Corlen::Models::SearchGroups* groups,
               QObject* parent);

    Corlen::Contacts::Search::SearchType getSearchType() const override;
    QString getName() const override;
};

}  // namespace Search
}  // namespace Utils
