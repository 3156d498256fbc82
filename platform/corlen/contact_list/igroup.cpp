/*
 * Holds the state of one contact group behind setters that return without a signal when the value
 * is unchanged. Otherwise a setter writes the field before it emits, so a slot that reads the
 * getter sees the new value. A position change is announced by qValueChanged, which StoredContacts
 * follows.
 */
#include "platform/corlen/contact_list/igroup.h"

namespace Corlen {
namespace Contacts {

IGroup::IGroup(int id, const QString& name, int position, QObject* parent)
    : Corlen::Actions::Source(parent), m_Id(id), m_Name(name), m_Position(position) {}

void IGroup::setName(const QString& name) {
    if (name == m_Name) return;
    m_Name = name;
    emit nameChanged();
}

void IGroup::setOpen(bool open) {
    if (open == m_Open) return;
    m_Open = open;
    emit openChanged();
}

void IGroup::setSearching(bool searching) {
    if (searching == m_Searching) return;
    m_Searching = searching;
    emit searchingChanged();
}

void IGroup::setContactCount(int count) {
    if (count == m_ContactCount) return;
    m_ContactCount = count;
    emit contactCountChanged();
}

void IGroup::setPosition(int position) {
    if (position == m_Position) return;
    m_Position = position;
    emit qValueChanged();
}

}  // namespace Contacts
}  // namespace Corlen
