#pragma once

#include <QMap>
#include <QModelIndex>
#include <QObject>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/sounds_player.h"

class QAbstractItemModel;

namespace Utils {
namespace ContactNotification {

// Watches a boolean column of the contact list and reports, per contact id,
// the changes that count: every change is recorded, at most one is reported
// per announcement of the model.
class NotificationBase : public QObject {
    Q_OBJECT
public:
    NotificationBase(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts, int role,
                     QObject* parent);

    // Examines the rows first to last.
    void checkChanged(int first, int last);

protected:
    virtual void notify(Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> contact) = 0;
    virtual bool shouldPlay(bool value) = 0;
    QAbstractItemModel* model() const { return m_Model; }
    // Records every row's value and reports nothing.
    void recordAll();

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end);
    // Connected to the announcement before removal, so the rows still read.
    void rowsRemoved(const QModelIndex& parent, int start, int end);
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> contactOf(int id) const;

    // The contact id of a row whose value is known, or -1.
    int readRow(int row, bool* value) const;

    int m_Role;
    QMap<int, bool> m_Known;
    QAbstractItemModel* m_Model = nullptr;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
};

// Sounds a gated player for a reported change. Contacts already in the list
// when it starts are recorded and sound nothing.
class ContactPlayer : public NotificationBase {
    Q_OBJECT
public:
    ContactPlayer(const QString& settingsKey, const QString& fileName, int role,
                  Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                  QObject* parent);

protected:
    void notify(Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> contact) override;

private:
    Sounds::SettingsBoolPlayer m_Player;
};

// A contact came online.
class ContactOnlinePlayer : public ContactPlayer {
    Q_OBJECT
public:
    ContactOnlinePlayer(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                        QObject* parent = nullptr);

protected:
    bool shouldPlay(bool value) override { return value; }
};

// A contact went offline or left the list.
class ContactOfflinePlayer : public ContactPlayer {
    Q_OBJECT
public:
    ContactOfflinePlayer(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                         QObject* parent = nullptr);

protected:
    bool shouldPlay(bool value) override { return !value; }
};

}  // namespace ContactNotification
}  // namespace Utils
