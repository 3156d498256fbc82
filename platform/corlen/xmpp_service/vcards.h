#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QXmppVCardIq.h>

class QXmppVCardManager;

namespace Corlen {
namespace XmppService {

class Connection;

// The vCards of contacts and of the user, fetched over the connection and
// kept for the session.
class VCards : public QObject {
    Q_OBJECT
public:
    explicit VCards(Connection& connection, QObject* parent = nullptr);

    // Asks for the vCard of the bare address; a kept one answers at once
    // (on a later turn) unless forced.
    void request(const QString& bareJid, bool force);
    // The user's own, asked for at every connection.
    void requestOwn();
    bool has(const QString& bareJid) const { return m_Kept.contains(bareJid.toLower()); }

signals:
    void received(const QString& bareJid, const QXmppVCardIq& vCard);
    void ownReceived(const QXmppVCardIq& vCard);

private:
    QPointer<QXmppVCardManager> m_Manager;
    QString m_Own;
    QHash<QString, QXmppVCardIq> m_Kept;
    QSet<QString> m_Asked;
};

}  // namespace XmppService
}  // namespace Corlen
