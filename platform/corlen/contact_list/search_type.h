#pragma once

namespace Corlen {
namespace Contacts {
namespace Search {

// The directories the search controller can search, by the core's numbers.
enum SearchType {
    NoSearch = 0,
    TeqaSearch = 1,
    TeqaEnterpriseSearch = 2,
    OutlookSearch = 6,
    LdapSearch = 7,
};

}  // namespace Search
}  // namespace Contacts
}  // namespace Corlen
