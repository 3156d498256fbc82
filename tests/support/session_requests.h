#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/corlen/controllers/communication_session.h"

namespace TestSupport {

// What a communication session was asked to pass on to its services, as
// its request signals tell them: the participants to add
// ("<addresses>|<names>" per request) and the closes, in order. It lives as
// the session's child from watch() on.
class SessionRequests : public QObject {
public:
    static SessionRequests* watch(Corlen::Controllers::CommunicationSession* session) {
        auto* requests = new SessionRequests(session);
        connect(session, &Corlen::Controllers::CommunicationSession::participantsAdded, requests,
                [requests](const QString& addresses, const QString& names) {
                    requests->added << addresses + QLatin1Char('|') + names;
                });
        connect(session, &Corlen::Controllers::CommunicationSession::closeRequested, requests,
                [requests] { ++requests->closes; });
        return requests;
    }
    static SessionRequests* of(const Corlen::Controllers::CommunicationSession* session) {
        // Found by name: the class has no meta-object of its own to cast by.
        return session ? static_cast<SessionRequests*>(
                             session->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
                       : nullptr;
    }

    QStringList added;
    int closes = 0;

private:
    static constexpr const char* kName = "sessionRequests";
    explicit SessionRequests(QObject* session) : QObject(session) { setObjectName(QLatin1String(kName)); }
};

}  // namespace TestSupport
