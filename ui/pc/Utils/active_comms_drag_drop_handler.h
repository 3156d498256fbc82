#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/utils/shared_pointer.h"

class QPushButton;

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

class CommunicationSessionUiHelper;

// What may be dropped on an active communication of the main window, and
// what a drop does: several items join the target at once, one item leads
// to a question whether to transfer, to conference (or chat), or both.
class ActiveCommsDragDropHandler : public QObject {
    Q_OBJECT
public:
    ActiveCommsDragDropHandler(Corlen::Sessions::SessionManagerBase* manager, bool dropTransfer,
                               Utils::CommunicationSessionUiHelper* helper, QObject* parent);

public slots:
    // "<target contact id>,<dragged id>".
    void transferButtonClicked(const QString& ids);
    void conferenceButtonClicked(const QString& ids);

public:
    Q_INVOKABLE void handleDropOnActiveComm(Corlen::Controllers::CommunicationSession* session,
                                            QString ids, bool containsContacts);
    Q_INVOKABLE bool checkDropAllowed(Corlen::Controllers::CommunicationSession* session,
                                      QString ids, bool containsContacts);
    Q_INVOKABLE QString mergeSelections(QString actives, QString contacts);

    // 1 one communication, 2 one contact, 3 several communications, 4
    // several items with contacts.
    static int draggedItemType(const QString& ids, bool containsContacts);
    Corlen::Controllers::CommunicationSession* getSessionByContact(const QString& id) const;
    // Whether both or neither are desk-phone calls.
    static bool callTypeMatched(unsigned int a, unsigned int b);
    // Neither in a call nor on hold.
    static bool notInCall(Corlen::MediaEngine::CallBasePtr::CallState state);
    // Whether every known contact has the addresses the target's media need.
    bool contactsHaveUriOrJidToAdd(Corlen::Controllers::CommunicationSession* session,
                                   const QString& ids) const;
    void addParticipantsToSession(Corlen::Controllers::CommunicationSession* session,
                                  const QString& ids, bool containsContacts);
    void askUserToTransferOrAdd(Corlen::Controllers::CommunicationSession* session,
                                const QString& id, bool noTransfer);
    void createTransferOrConferenceDialog(Corlen::Controllers::CommunicationSession* target,
                                          Corlen::Controllers::CommunicationSession* other,
                                          const QString& name1, const QString& name2,
                                          const QString& ids, bool conference, bool transfer);

private:
    bool singleDropAllowed(Corlen::Controllers::CommunicationSession* target,
                           const QString& id) const;
    void addMappedButton(QPushButton* button, const QString& ids, const char* slot);

    QPointer<Corlen::Controllers::CommsSessionController> m_CommsSessionController;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_ContactsManager;
    Utils::CommunicationSessionUiHelper* m_SessionTexts;
    bool m_DropTransfer;
};

}  // namespace Utils
