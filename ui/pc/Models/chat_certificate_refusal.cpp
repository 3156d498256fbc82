#include "ui/pc/Models/chat_certificate_refusal.h"

#include <QCoreApplication>

#include "platform/corlen/sessions/session_manager_base.h"

namespace Models {

bool chatCertificateRefused(const Corlen::Sessions::SessionManagerBase* session) {
    const Corlen::Sessions::SubSession* xmpp = session ? session->getXmppSubSession() : nullptr;
    return xmpp && xmpp->certificateRefused();
}

QString chatCertificateRefusalText() {
    return QCoreApplication::translate(
        "Models::ErrorInfoModel",
        "Chat is unavailable: the chat server's certificate is not trusted, so the client did not "
        "sign in to it. If the problem persists contact your service provider.");
}

}  // namespace Models
