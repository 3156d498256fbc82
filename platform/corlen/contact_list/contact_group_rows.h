#pragma once

#include <memory>

namespace Corlen {
namespace Contacts {

class Contacts;
class IGroup;

// Lays the user's list out in the contacts' groups model, the rows the
// contact list shows: the favourites, My Contacts with the contacts of no
// group, then each group by its position, each header followed by its
// contacts sorted by the chosen name. The display role of a row is its sort
// key, as the list's sort proxy reads it. Also fills the favourites model.
// The two reserved groups show only while they hold contacts, so a new
// user's list is empty; Favorites is the list's own, not one of the groups.
class ContactGroupRows {
public:
    // The contacts object outlives the rows.
    explicit ContactGroupRows(Contacts& contacts);
    ~ContactGroupRows();

    void layOut();

private:
    Contacts& m_Contacts;
    std::unique_ptr<IGroup> m_Favourites;
};

}  // namespace Contacts
}  // namespace Corlen
