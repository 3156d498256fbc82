#include "platform/corlen/contact_list/contacts_impl.h"

#include <QAbstractListModel>

#include "platform/corlen/contact_list/contact_actions.h"
#include "platform/corlen/contact_list/icontact.h"

namespace Corlen {
namespace Contacts {

// One row a contact of the container, in the order they were added.
class ContactListModel : public QAbstractListModel {
public:
    enum Roles { ContactRole = Qt::UserRole + 1 };

    ContactListModel(const QList<IContact*>& contacts, QObject* parent)
        : QAbstractListModel(parent), m_Contacts(contacts) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Contacts.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_Contacts.size()) return QVariant();
        IContact* contact = m_Contacts.at(index.row());
        if (role == ContactRole) return QVariant::fromValue<QObject*>(contact);
        if (role == Qt::DisplayRole) return contact->getDisplayName();
        return QVariant();
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{ContactRole, "contact"}, {Qt::DisplayRole, "display"}};
    }

    void beginAppend(int row) { beginInsertRows(QModelIndex(), row, row); }
    void endAppend() { endInsertRows(); }
    void beginClear() { beginResetModel(); }
    void endClear() { endResetModel(); }

private:
    const QList<IContact*>& m_Contacts;
};

ContactsImpl::ContactsImpl(const Configuration::Config* config, QObject* parent)
    : QObject(parent), m_Config(config) {}

ContactsImpl::~ContactsImpl() {
    // The models read the list, so they go first.
    qDeleteAll(m_Models);
    m_Models.clear();
    qDeleteAll(m_Contacts);
}

IContact* ContactsImpl::createContact(int id) {
    auto* contact = new IContact;
    if (id >= 0) contact->setId(id);
    contact->setActions(directoryHitActions(false));
    // Chatting follows the hit's IM address, which its fields bring later.
    connect(contact, &IContact::jidChanged, contact,
            [contact] { contact->setActions(directoryHitActions(!contact->getJid().isEmpty())); });
    return contact;
}

bool ContactsImpl::addContact(IContact* contact, bool, bool) {
    if (!contact || m_Contacts.contains(contact)) return false;
    const int row = m_Contacts.size();
    for (ContactListModel* model : qAsConst(m_Models)) model->beginAppend(row);
    m_Contacts << contact;
    for (ContactListModel* model : qAsConst(m_Models)) model->endAppend();
    return true;
}

void ContactsImpl::removeAllContacts() {
    for (ContactListModel* model : qAsConst(m_Models)) model->beginClear();
    const QList<IContact*> gone = m_Contacts;
    m_Contacts.clear();
    for (ContactListModel* model : qAsConst(m_Models)) model->endClear();
    qDeleteAll(gone);
}

QAbstractItemModel* ContactsImpl::getModel(int kind) {
    ContactListModel*& model = m_Models[kind];
    if (!model) model = new ContactListModel(m_Contacts, nullptr);
    return model;
}

}  // namespace Contacts
}  // namespace Corlen
