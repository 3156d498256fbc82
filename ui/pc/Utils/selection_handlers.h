#pragma once

#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/selection_handler_base.h"

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

namespace Utils {

// The contact list's selection; its text names the contacts manager's own
// contacts for the selected ones.
class ContactSelectionHandler : public SelectionHandlerBase {
    Q_OBJECT
public:
    ContactSelectionHandler(QAbstractItemModel* model, QItemSelectionModel* selectionModel,
                            Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                            QObject* parent);

    QString selectionAsString() override;
    int itemRole() const override;
    bool isSelectableIndex(const QModelIndex& index) const override;

    // The selected contacts that are no directory search results.
    QList<Corlen::Contacts::IContact*> selectionOmitsSearchResults() const;
    Q_INVOKABLE QObject* contact(int index) const;

private:
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
};

// The monitored lines of the team-telephony window.
class BlfSelectionHandler : public SelectionHandlerBase {
    Q_OBJECT
public:
    using SelectionHandlerBase::SelectionHandlerBase;

    QString selectionAsString() override;
    int itemRole() const override;
    bool isSelectableIndex(const QModelIndex& index) const override;
};

// The active communications; its text and contacts are those of the
// selected sessions.
class ActiveSelectionHandler : public SelectionHandlerBase {
    Q_OBJECT
public:
    using SelectionHandlerBase::SelectionHandlerBase;

    QString selectionAsString() override;
    int itemRole() const override;
    bool isSelectableIndex(const QModelIndex& index) const override;

    // The selected sessions' contacts, each once.
    Q_INVOKABLE QList<QObject*> selectionAsContacts() const;
    Q_INVOKABLE QObject* commsSession(int index) const;

public slots:
    // Selects the first row alone when it holds an active call.
    void activeSelectionSessionLookup();
};

// The participant list of a communication window.
class ParticipantSelectionHandler : public SelectionHandlerBase {
    Q_OBJECT
public:
    using SelectionHandlerBase::SelectionHandlerBase;

    QString selectionAsString() override;
    int itemRole() const override;
    bool isSelectableIndex(const QModelIndex& index) const override;

    Q_INVOKABLE QList<QObject*> selectionAsParticipantsList() const;
};

// The communications history.
class TimelineSelectionHandler : public SelectionHandlerBase {
    Q_OBJECT
public:
    using SelectionHandlerBase::SelectionHandlerBase;

    QString selectionAsString() override;
    int itemRole() const override;
    bool isSelectableIndex(const QModelIndex& index) const override;

    // Whether a selected entry holds communications not seen yet.
    Q_INVOKABLE bool selectionHasAnyMissedEntries() const;
};

}  // namespace Utils
