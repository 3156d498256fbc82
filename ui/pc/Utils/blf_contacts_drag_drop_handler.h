#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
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

// Transfers one of the user's calls to a monitored line it is dropped on,
// after asking the user.
class BlfContactsDragDropHandler : public QObject {
    Q_OBJECT
public:
    BlfContactsDragDropHandler(Corlen::Sessions::SessionManagerBase* session, bool transferAllowed,
                               Utils::CommunicationSessionUiHelper* sessionTexts, QObject* parent);

    // Whether the dragged item (a session's contact id) may be dropped on
    // the line.
    Q_INVOKABLE bool checkDropAllowed(Corlen::Contacts::IContact* targetContact, QString id);
    Q_INVOKABLE void handleDrop(Corlen::Contacts::IContact* targetContact, QString id);

    void askUserToTransfer(Corlen::Contacts::IContact* targetContact, const QString& id);
    // The line's number, else the contact's call address; empty without.
    QString getCallNumber(Corlen::Contacts::IContact* contact) const;
    Corlen::Controllers::CommunicationSession* getSessionByContact(const QString& id) const;
    // A call that is active or held.
    bool checkSessionAllowed(Corlen::Controllers::CommunicationSession* session) const;

public slots:
    // "<target contact id>,<dragged id>".
    void transferButtonClicked(const QString& targets);

private:
    QPointer<Corlen::Controllers::CommsSessionController> m_CommsSessionController;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_ContactsManager;
    Utils::CommunicationSessionUiHelper* m_SessionTexts;
    bool m_TransferAllowed;
};

}  // namespace Utils
