#include "platform/corlen/xmpp_service/vcards.h"

#include <QTimer>
#include <QXmppClient.h>
#include <QXmppVCardManager.h>

#include "ovra/core/log.h"
#include "platform/corlen/xmpp_service/connection.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/vcards")

namespace Corlen {
namespace XmppService {

VCards::VCards(Connection& connection, QObject* parent)
    : QObject(parent),
      m_Manager(connection.client()->findExtension<QXmppVCardManager>()),
      m_Own(connection.bareJid().toLower()) {
    if (!m_Manager) return;
    connect(m_Manager, &QXmppVCardManager::vCardReceived, this, [this](const QXmppVCardIq& vCard) {
        // An error answer carries no card: the contact has none.
        const QString from = vCard.from().section(QLatin1Char('/'), 0, 0).toLower();
        if (from.isEmpty() || from == m_Own || !m_Asked.remove(from)) return;
        m_Kept.insert(from, vCard);
        emit received(from, vCard);
    });
    connect(m_Manager, &QXmppVCardManager::clientVCardReceived, this,
            [this] { emit ownReceived(m_Manager->clientVCard()); });
}

void VCards::request(const QString& bareJid, bool force) {
    const QString jid = bareJid.trimmed().toLower();
    if (!m_Manager || jid.isEmpty()) return;
    if (!force && m_Kept.contains(jid)) {
        QTimer::singleShot(0, this, [this, jid] {
            if (m_Kept.contains(jid)) emit received(jid, m_Kept.value(jid));
        });
        return;
    }
    if (m_Asked.contains(jid)) return;
    m_Asked.insert(jid);
    OVRA_DEBUG << "vCard of " << jid << " requested";
    m_Manager->requestVCard(jid);
}

void VCards::requestOwn() {
    if (m_Manager) m_Manager->requestClientVCard();
}

}  // namespace XmppService
}  // namespace Corlen
