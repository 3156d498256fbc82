#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "platform/corlen/sessions/session_manager_base.h"

class QXmppVCardIq;

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Sessions {
class XmppSession;
}
}  // namespace Corlen

namespace Utils {

// Joins the my room a "vorq:" link names: finds the room's chat address
// (from the link, the owner's contact or the owner's vCard), waits until the
// sub-sessions the join needs are ready, then asks the communication-session
// controller for the room's session; tells the user when the join makes no
// progress for a while.
class VorqUrlHandler : public QObject {
    Q_OBJECT
public:
    static constexpr int kJoinTimeoutMs = 20000;

    explicit VorqUrlHandler(const QString& url, QObject* parent = nullptr);
    ~VorqUrlHandler() override;

    // Reads the link and starts the join; does nothing without a session.
    void initialize(const Corlen::Sessions::SessionManagerBase* session);
    QString getVorqUrlTag(const QString& text, const QString& tag) const;

    int joinTimeout() const { return m_JoinTimer.interval(); }
    // A join waits for what it needs, and will tell the user if it fails.
    bool isJoinWaiting() const { return m_JoinTimer.isActive(); }
    // Test seam: a shorter join time-out.
    void setJoinTimeout(int ms) { m_JoinTimer.setInterval(ms); }

signals:
    void createMyRoomSession(const QString& call, const QString& chat, const QString& meshtide);

public slots:
    bool requestVCard();
    void vCardReceived(const QString& address, const QXmppVCardIq& vCard);
    void onStateChanged(const Corlen::Sessions::SubSession* subSession,
                        Corlen::Sessions::SubSession::State state);
    void onMyRoomReady();
    void onTimeout();

private:
    void addSubsession(const Corlen::Sessions::SubSession* subSession, QVariant& ready);
    void checkEmitting();
    void clear();
    // An invalid value is not awaited, which counts as ready.
    static bool isReady(const QVariant& ready) { return !ready.isValid() || ready.toBool(); }

    QPointer<Corlen::Contacts::Contacts> m_ContactsManager;
    QPointer<const Corlen::Sessions::XmppSession> m_XmppSession;
    QList<QPointer<const QObject>> m_Watched;
    QTimer m_JoinTimer;
    QVariant m_CallReady;
    QVariant m_ChatReady;
    QVariant m_MyRoomReady;
    QString m_Url;
    QString m_Call;
    QString m_Chat;
    QString m_Meshtide;
    QString m_ContactJid;
    // The owner's card is asked for the room's chat and has not answered.
    bool m_ChatLookup = false;
};

}  // namespace Utils
