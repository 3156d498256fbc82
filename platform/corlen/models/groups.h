#pragma once

#include <QObject>

namespace Corlen {
namespace Models {

// The contact list's groups with its filter, and what a row of a list
// stands for.
class Groups : public QObject {
    Q_OBJECT
public:
    enum ItemType {
        NoItem = 0,
        ContactItem = 1,
        ActiveCommunicationItem = 2,
        ParticipantItem = 3,
        TimelineEntryItem = 4,
        // A group header of the contact list.
        TypeGroup = 5,
    };
    Q_ENUM(ItemType)

    using QObject::QObject;

    // Bit 16 hides offline contacts.
    int getFilter() const { return m_Filter; }
    void setFilter(int filter) { m_Filter = filter; }

private:
    int m_Filter = 0;
};

}  // namespace Models
}  // namespace Corlen
