#include "ui/pc/Utils/contact_notification.h"

#include <QAbstractItemModel>

#include "platform/corlen/contact_list/contacts_model.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/contact_notification")

using Corlen::Contacts::ContactsModel;

namespace Utils {
namespace ContactNotification {
namespace {
// The contact list's filter.
constexpr int kContactList = 1;
}  // namespace

NotificationBase::NotificationBase(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                                   int role, QObject* parent)
    : QObject(parent), m_Role(role), m_Contacts(contacts) {
    if (!m_Contacts) return;
    m_Model = m_Contacts->getContactsModel(kContactList);
    if (!m_Model) return;
    PONDREL_CONNECT_CHECK(3, connect(m_Model, SIGNAL(rowsInserted(const QModelIndex&, int, int)),
                                     this, SLOT(rowsInserted(const QModelIndex&, int, int))));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Model, SIGNAL(rowsAboutToBeRemoved(const QModelIndex&, int, int)), this,
                   SLOT(rowsRemoved(const QModelIndex&, int, int))));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Model, SIGNAL(dataChanged(const QModelIndex&, const QModelIndex&)), this,
                   SLOT(dataChanged(const QModelIndex&, const QModelIndex&))));
}

Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> NotificationBase::contactOf(int id) const {
    return m_Contacts ? m_Contacts->getContactById(id) : nullptr;
}

int NotificationBase::readRow(int row, bool* value) const {
    const QModelIndex index = m_Model->index(row, 0);
    const QVariant data = index.data(m_Role);
    if (!data.isValid()) return -1;
    *value = data.toBool();
    return index.data(ContactsModel::ContactIdRole).toInt();
}

void NotificationBase::recordAll() {
    if (!m_Model) return;
    for (int row = 0; row < m_Model->rowCount(); ++row) {
        bool now = false;
        const int id = readRow(row, &now);
        if (id >= 0) m_Known.insert(id, now);
    }
}

void NotificationBase::checkChanged(int first, int last) {
    if (!m_Model || last < first) return;
    bool notified = false;
    for (int row = first; row <= last; ++row) {
        bool now = false;
        const int id = readRow(row, &now);
        if (id < 0 || m_Known.value(id, false) == now) continue;
        m_Known.insert(id, now);
        if (notified || !shouldPlay(now)) continue;
        notified = true;
        notify(contactOf(id));
    }
}

void NotificationBase::rowsInserted(const QModelIndex&, int start, int end) {
    checkChanged(start, end);
}

void NotificationBase::rowsRemoved(const QModelIndex&, int start, int end) {
    if (!m_Model) return;
    for (int row = start; row <= end; ++row) {
        const int id = m_Model->index(row, 0).data(ContactsModel::ContactIdRole).toInt();
        m_Known.remove(id);
        if (shouldPlay(false)) notify(contactOf(id));
    }
}

void NotificationBase::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    checkChanged(topLeft.row(), bottomRight.row());
}

ContactPlayer::ContactPlayer(const QString& settingsKey, const QString& fileName, int role,
                             Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             QObject* parent)
    : NotificationBase(contacts, role, parent), m_Player(settingsKey, fileName, nullptr) {
    // Silently, rather than through a muted player: a loop count of 0 would
    // start a sound that never ends.
    recordAll();
}

void ContactPlayer::notify(Corlen::Utils::SharedPointer<Corlen::Contacts::IContact>) {
    m_Player.play();
}

ContactOnlinePlayer::ContactOnlinePlayer(
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts, QObject* parent)
    : ContactPlayer(QStringLiteral("settings/sounds/contactOnlineEnabled"),
                    QStringLiteral(":/sounds/contact_online.wav"), ContactsModel::OnlineRole,
                    contacts, parent) {}

ContactOfflinePlayer::ContactOfflinePlayer(
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts, QObject* parent)
    : ContactPlayer(QStringLiteral("settings/sounds/contactOfflineEnabled"),
                    QStringLiteral(":/sounds/contact_offline.wav"), ContactsModel::OnlineRole,
                    contacts, parent) {}

}  // namespace ContactNotification
}  // namespace Utils
