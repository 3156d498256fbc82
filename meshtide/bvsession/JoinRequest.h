#pragma once

#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionUrl.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The JoinSession post: its URL and its body of content-type and agenda lines.
namespace TJoinRequest {

using TQueryItems = TSessionUrl::TQueryItems;

// The server URL with the JoinSession path under the prefix; its own query
// items first, then the given ones in order.
QUrl Url(const QUrl& server, const QString& pathPrefix, const TQueryItems& items);
// One line per content type, then per agenda item, each ended by a line feed.
QByteArray Body(const QList<TContentType>& contentTypes, const QList<TAgendaItem>& agendaItems);

}  // namespace TJoinRequest
