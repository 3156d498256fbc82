#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"

class QAbstractItemModel;

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Controllers {
class CommunicationSession;
}
namespace Data {
class CommsSessionParticipant;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace Utils {

class ContactActionsHandler;
class MenuActionStore;

namespace Actions {
class ParticipantMenuActions;
}
namespace Menu {
class MenuItem;
class MenuModel;
}  // namespace Menu

// A communication's participants in its menu, row for row, each entry
// opening the actions that apply to that participant; shown only while the
// communication is a group one. Each participant has a store of its own
// whose parent is the participant object, so the store goes with it. A row
// without a participant or a contact keeps a hidden placeholder entry (with
// no actions handler), so positions stay those of the model's rows.
class CommsParticipantsHandler : public QObject {
    Q_OBJECT
public:
    CommsParticipantsHandler(Utils::Menu::MenuModel* menu, QAbstractItemModel* participants,
                             Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             const Providers::Factory* factory,
                             Utils::Actions::ParticipantMenuActions* actions,
                             Corlen::Controllers::CommunicationSession* session, QObject* parent);
    ~CommsParticipantsHandler() override;

    // True when the participant has an entry at or after the row (moved to
    // the row if needed).
    bool moveItemWithId(int participantId, int row);
    void addItem(Corlen::Data::CommsSessionParticipant* participant, int row);
    // The menu row of the entry at that position, or -1.
    int toMenuModelIndex(int position) const;
    void setTextAndVisibility(Utils::Menu::MenuItem* item,
                              Corlen::Data::CommsSessionParticipant* participant) const;

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    const Providers::Factory* getFactory() const { return m_ProvidersFactory; }
    Corlen::Controllers::CommunicationSession* getSession() const { return m_Session; }

public slots:
    void onRowsInserted(const QModelIndex& parent, int start, int end);
    void onRowsRemoved(const QModelIndex& parent, int start, int end);
    void onModelReset();
    void onStoreDestroyed(QObject* storeObject);

private:
    // Entries for the model's rows start..end; with reuseEntries a known
    // participant's entry moves to its row instead of a new one being made.
    void placeRows(int start, int end, bool reuseEntries);
    void removePosition(int position);
    void addPlaceholder(Corlen::Data::CommsSessionParticipant* participant, int row);
    void insertEntry(QObject* store, Utils::Menu::MenuItem* entry,
                     Utils::ContactActionsHandler* handler, int row, const QString& name);

    Utils::MenuBarLayout m_Layout;
    QPointer<Utils::Menu::MenuModel> m_Menu;
    QPointer<QAbstractItemModel> m_ParticipantsModel;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    const Providers::Factory* m_ProvidersFactory;
    Utils::Actions::ParticipantMenuActions* m_ParticipantMenuActions;
    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
    QList<QObject*> m_Stores;
    QHash<QObject*, Utils::ContactActionsHandler*> m_Handlers;
    QHash<QObject*, Utils::Menu::MenuItem*> m_StoreToMenu;
};

}  // namespace Utils
