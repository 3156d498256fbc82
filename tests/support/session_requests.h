#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/corlen/controllers/communication_session.h"

namespace TestSupport {

// What a communication session was asked to pass on to its services, as
// its request signals tell them, each kind in order: the participants to
// add ("<addresses>|<names>" per request), the transfer numbers, the
// consultation calls ("<number>|audio" or "<number>|video"), the dropped
// files, the park extensions and so on, one member per request. It lives
// as the session's child from watch() on.
class SessionRequests : public QObject {
public:
    static SessionRequests* watch(Corlen::Controllers::CommunicationSession* session) {
        using Corlen::Controllers::CommunicationSession;
        auto* requests = new SessionRequests(session);
        connect(session, &CommunicationSession::participantsAdded, requests,
                [requests](const QString& addresses, const QString& names) {
                    requests->added << addresses + QLatin1Char('|') + names;
                });
        connect(session, &CommunicationSession::closeRequested, requests, [requests] { ++requests->closes; });
        connect(session, &CommunicationSession::callTransferRequested, requests,
                [requests](const QString& number) { requests->transfers << number; });
        connect(session, &CommunicationSession::secondCallRequested, requests,
                [requests](const QString& number, bool audioOnly) {
                    requests->secondCalls << number + (audioOnly ? QLatin1String("|audio") : QLatin1String("|video"));
                });
        connect(session, &CommunicationSession::chatAcceptRequested, requests,
                [requests] { ++requests->chatAccepts; });
        connect(session, &CommunicationSession::fileDropRequested, requests,
                [requests](const QUrl& file) { requests->droppedFiles << file; });
        connect(session, &CommunicationSession::callParkRequested, requests,
                [requests](const QString& extension) { requests->parks << extension; });
        connect(session, &CommunicationSession::callRecordRequested, requests,
                [requests] { requests->recordings << QStringLiteral("record"); });
        connect(session, &CommunicationSession::callRecordStopRequested, requests,
                [requests] { requests->recordings << QStringLiteral("stop"); });
        connect(session, &CommunicationSession::meshtideStartRequested, requests,
                [requests] { ++requests->shareStarts; });
        connect(session, &CommunicationSession::guestRequestAnswered, requests,
                [requests](const QString& guestJid, bool accepted) {
                    requests->guestAnswers << (accepted ? QLatin1String("accept ") : QLatin1String("reject ")) + guestJid;
                });
        connect(session, &CommunicationSession::callSecurityClassificationRequested, requests,
                [requests](const QString& classification) { requests->classifications << classification; });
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
    QStringList transfers;
    QStringList secondCalls;
    int chatAccepts = 0;
    QList<QUrl> droppedFiles;
    QStringList parks;
    QStringList recordings;
    int shareStarts = 0;
    QStringList guestAnswers;
    QStringList classifications;

private:
    static constexpr const char* kName = "sessionRequests";
    explicit SessionRequests(QObject* session) : QObject(session) { setObjectName(QLatin1String(kName)); }
};

}  // namespace TestSupport
