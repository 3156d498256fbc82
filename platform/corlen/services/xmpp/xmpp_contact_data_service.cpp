#include "platform/corlen/services/xmpp/xmpp_contact_data_service.h"

#include <QXmppElement.h>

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

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
