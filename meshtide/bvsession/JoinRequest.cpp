#include "meshtide/bvsession/JoinRequest.h"

#include "meshtide/bvsession/SessionUrl.h"

namespace TJoinRequest {

namespace {

QByteArray b64(const QString& text) { return text.toUtf8().toBase64(); }

QByteArray flag(bool value) { return value ? "1" : "0"; }

}  // namespace

QUrl Url(const QUrl& server, const QString& pathPrefix, const TQueryItems& items) {
    return TSessionUrl::Make(server, pathPrefix, QStringLiteral("JoinSession"), items);
}

QByteArray Body(const QList<TContentType>& contentTypes, const QList<TAgendaItem>& agendaItems) {
    QByteArray body;
    for (const TContentType& type : contentTypes) {
        body += "Type=" + QByteArray::number(type.GetType()) + "&Name=" + b64(type.GetName()) +
                "&Path=" + b64(type.GetPath()) + "\n";
    }
    for (const TAgendaItem& item : agendaItems) {
        body += "AgendaID=" + QByteArray::number(item.GetID()) +
                "&InstanceID=" + QByteArray::number(item.GetInstanceID());
        if (item.GetPvrInstanceID() != 0) body += "&PvrInstanceID=" + QByteArray::number(item.GetPvrInstanceID());
        body += "&TypeID=" + QByteArray::number(item.GetContentType().GetType()) + "&Name=" + b64(item.GetName());
        if (!item.GetDescription().isEmpty()) body += "&Description=" + b64(item.GetDescription());
        body += "&Visible=" + flag(item.IsVisible()) + "&Start=" + flag(item.IsStart());
        TAgendaItem::TAttributes attributes;
        item.attributes(attributes);
        for (const auto& attribute : attributes) {
            body += "&" + attribute.first.toLatin1() + "=" + b64(attribute.second);
        }
        body += "\n";
    }
    return body;
}

}  // namespace TJoinRequest
