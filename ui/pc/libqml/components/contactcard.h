#pragma once

#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QVariant>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Models/field_data.h"
#include "ui/pc/libqml/window/qml_window.h"

class QAbstractItemModel;

namespace Corlen {
namespace Actions {
class ActionData;
class Provider;
class Source;
}  // namespace Actions
namespace Configuration {
class Config;
}
namespace Contacts {
class Contacts;
}
namespace Controllers {
namespace Search {
class SearchController;
}
}  // namespace Controllers
}  // namespace Corlen

namespace Models {
class RingerModel;
}

namespace Providers {
class Factory;
}

namespace QML {

// The contact card's fields in the card's order: names first (by the
// reading order furigana asks for), the room and the account id last.
class FieldProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FieldProxyModel(QObject* parent);

    // Rebuilds the order for the current furigana choice and sorts again.
    void updateOrder();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QList<int> m_Order;
};

// The window of one contact's details: view, edit and add modes. A new
// contact is checked against the list for its IM address and, where the
// directory allows, synchronised with it before it is added.
class ContactCard : public Window {
    Q_OBJECT
    Q_PROPERTY(bool addMode READ addMode WRITE setAddMode NOTIFY addModeChanged)
    Q_PROPERTY(bool editMode READ editMode WRITE setEditMode NOTIFY editModeChanged)
    Q_PROPERTY(bool readOnlyMode READ readOnlyMode CONSTANT)
    Q_PROPERTY(bool xmppEnabled READ xmppEnabled CONSTANT)
    Q_PROPERTY(bool syncingPossible READ syncingPossible NOTIFY syncingPossibleChanged)
    Q_PROPERTY(bool importFromDirectoryPossible READ importFromDirectoryPossible NOTIFY
                   importFromDirectoryPossibleChanged)
    Q_PROPERTY(QAbstractItemModel* actionsProvider READ actionsProviderModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* fieldsModel READ fieldsModel CONSTANT)
    Q_PROPERTY(Corlen::Contacts::IContact* contact READ getContact NOTIFY contactChanged)
public:
    ContactCard(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                Corlen::Contacts::IContact* contact, const Corlen::Configuration::Config* config,
                Providers::Factory* factory,
                Corlen::Controllers::Search::SearchController* searchController,
                bool alwaysOnTop, QWindow* parent = nullptr);
    ~ContactCard() override;

    // Publishes the card's helpers, loads its page and places it; the load
    // result.
    bool activate();

    // The contact shown; null once it is gone.
    Corlen::Contacts::IContact* getContact() const { return m_Contact.data(); }
    bool addMode() const { return m_AddMode; }
    bool editMode() const { return m_EditMode; }
    void setAddMode(bool add);
    void setEditMode(bool edit);
    bool readOnlyMode() const;
    bool xmppEnabled() const;
    bool syncingPossible() const { return m_SyncingPossible; }
    bool importFromDirectoryPossible() const { return m_ImportFromDirectoryPossible; }
    QAbstractItemModel* actionsProviderModel() const;
    QAbstractItemModel* fieldsModel() const;
    Corlen::Actions::Provider* getActionsProvider() const { return m_ActionsProvider; }

    QSize componentMinimumSize() const override;
    QString getHelpContext() const override;

    Q_INVOKABLE void showMessageBox(QString message, QString title);
    Q_INVOKABLE bool checkIfContactExists();

public slots:
    void addContact();
    void saveDetails();
    void cancelEdit();
    void importFromDirectory();

signals:
    void addModeChanged();
    void editModeChanged();
    void syncingPossibleChanged();
    void importFromDirectoryPossibleChanged();
    void contactAdded();
    void groupingsChanged();
    void contactChanged();

protected slots:
    void deleteContact();
    void setWindowTitle();
    void onContactRemoved(Corlen::Contacts::IContact& contact);
    void contactActionTriggered(Corlen::Actions::ActionData& action,
                                Corlen::Actions::Source& source);
    void trySyncing(int fieldType);
    void onSyncDone();
    void matchFoundDialogAnswered(bool accept);
    void clearContactJid();

protected:
    bool event(QEvent* event) override;

private:
    void chooseContact(Corlen::Contacts::IContact* given, QList<int>* acceptedActions);
    bool decideSyncingPossible(const Corlen::Contacts::IContact* flagsOf) const;
    // Asks the directory about the contact by those keys (all when empty);
    // false when the controller started nothing.
    bool startSync(const QList<Corlen::Contacts::Properties::Key>& keys, bool errorAdds);
    bool automaticSync() const;
    void setSyncingPossible(bool possible);
    void setImportFromDirectoryPossible(bool possible);
    void triggerAddContact();
    void showMatchFoundDialog();
    void switchToContact(Corlen::Contacts::IContact* contact);
    void queueGroupingsChanged();
    void invokePageFunction(const char* function);
    // The first typed value the card refuses, as the user is told; empty
    // when every field fits.
    QString fieldProblem() const;
    // Tells the user of such a value; true when there was one.
    bool refuseUnfitFields();

    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> m_Contact;
    // No handler is made for the card: published, it stays null.
    QObject* m_MenuBarHandler = nullptr;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    const Corlen::Configuration::Config* m_Config;
    bool m_AddMode = false;
    bool m_EditMode = false;
    Models::RingerModel* m_RingerModel = nullptr;
    Corlen::Actions::Provider* m_ActionsProvider = nullptr;
    Providers::Factory* m_Factory;
    FieldProxyModel* m_FieldsModel = nullptr;
    bool m_SyncingPossible = false;
    bool m_ImportFromDirectoryPossible = false;
    Corlen::Controllers::Search::SearchController* m_SearchController;
    QMap<Corlen::Contacts::Properties::Key, QVariant> m_SyncedProperties;
    bool m_AddRequested = false;
};

}  // namespace QML
