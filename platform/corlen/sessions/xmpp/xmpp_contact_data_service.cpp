#include "platform/corlen/sessions/xmpp/xmpp_contact_data_service.h"

#include <QXmppElement.h>

#include "platform/corlen/xmpp_service/vcards.h"

namespace Corlen {
namespace Services {
namespace Xmpp {

namespace {
const QString kConferenceChatTag = QStringLiteral("CONFCHAT");
}

QString vCardConferenceChat(const QXmppVCardIq& vCard) {
    for (const QXmppElement& element : vCard.extensions())
        if (element.tagName() == kConferenceChatTag) return element.value();
    return QString();
}

void setVCardConferenceChat(QXmppVCardIq& vCard, const QString& field) {
    QXmppElementList extensions;
    for (const QXmppElement& element : vCard.extensions())
        if (element.tagName() != kConferenceChatTag) extensions << element;
    QXmppElement element;
    element.setTagName(kConferenceChatTag);
    element.setValue(field);
    extensions << element;
    vCard.setExtensions(extensions);
}

void XmppContactDataService::requestVCard(const QString& address, bool force) {
    if (m_Source) m_Source->request(address.section(QLatin1Char('/'), 0, 0), force);
}

void XmppContactDataService::setSource(XmppService::VCards* source) {
    if (m_Source) disconnect(m_Source, nullptr, this, nullptr);
    m_Source = source;
    if (source) connect(source, &XmppService::VCards::received, this, &XmppContactDataService::vCardReceived);
}

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
