#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace Corlen {
namespace Actions {
class CallServicesEnabler;
}
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Controllers {
class ChatInterface;
class CommunicationSession;
}  // namespace Controllers
namespace MediaEngine {
class CallBasePtr;
}
namespace Models {
class CommsSessionParticipants;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

// The words the user sees for a communication session: window and list
// titles, the status line, call-state texts, participant names. Keeps no
// state: every text is computed afresh, so a view that asks again after a
// change gets the new one. Also hands QML video items' renderers to calls.
class CommunicationSessionUiHelper : public QObject {
    Q_OBJECT
public:
    CommunicationSessionUiHelper(const Corlen::Sessions::SessionManagerBase* session,
                                 Corlen::Actions::CallServicesEnabler* callServices,
                                 QObject* parent);

    const Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }
    // Null once the enabler is gone.
    Corlen::Actions::CallServicesEnabler* callServicesEnabler() const;

    // Empty for anything that is no communication session.
    Q_INVOKABLE QString getFormCommunicationTitle(QObject* commsSession) const;
    Q_INVOKABLE QString getCommunicationStatusTip(QObject* commsSession) const;
    Q_INVOKABLE QString getCallStateText(int callState) const;
    Q_INVOKABLE QString getDisplayNameFromJid(QString jid) const;
    // The joined names of the contacts of the addresses; the user and
    // addresses without a contact add nothing.
    Q_INVOKABLE QString formParticipantList(QStringList participantJids) const;
    // Gives a video item's renderer to the call as its local or remote
    // renderer; anything but a video item clears it.
    Q_INVOKABLE void setVideoRenderer(bool local, QQuickItem* item, QObject* call) const;

    QString getFormCommunicationTitle(const Corlen::Controllers::CommunicationSession* session) const;
    // The joined names of the session's participants other than the user.
    QString formParticipantList(Corlen::Models::CommsSessionParticipants* participants) const;
    // Sorted, then "A, B & C".
    QString formParticipantListStr(QStringList names) const;
    // Rewrites a title or caller text for a call of the executive-and-
    // assistant service.
    void composeTitleForExecutiveCall(QString& title, Corlen::MediaEngine::CallBasePtr* call) const;
    // The display name of the call's remote party, or its user name when it
    // has none; empty without a remote address.
    static QString remoteCallerName(const Corlen::MediaEngine::CallBasePtr* call);

private:
    // Null without a session or once the store is gone.
    Corlen::Contacts::Contacts* contactsManager() const;
    QString groupTitle(const Corlen::Controllers::CommunicationSession* session,
                       const Corlen::Controllers::ChatInterface* chat) const;
    QString myRoomTitle(const Corlen::Controllers::CommunicationSession* session,
                        const Corlen::Controllers::ChatInterface* chat) const;
    QString oneToOneTitle(const Corlen::Controllers::CommunicationSession* session) const;
    // "<text> (<names>)", or the bare text when no one else takes part.
    QString titleWithParticipants(const QString& withNames, const QString& bare,
                                  const Corlen::Controllers::CommunicationSession* session) const;
    QString featureCodeTitle(const QString& title) const;
    QString ownerText() const;

    const Corlen::Sessions::SessionManagerBase* m_Session;
    QPointer<Corlen::Actions::CallServicesEnabler> m_CallServices;
};

}  // namespace Utils
