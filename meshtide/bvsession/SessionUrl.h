#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The URLs of the session's web methods: the server URL with the method's
// path under the session's prefix, its own query items first, then the given
// ones in order.
namespace TSessionUrl {

using TQueryItems = QList<QPair<QString, QString>>;

QUrl Make(const QUrl& server, const QString& pathPrefix, const QString& method, const TQueryItems& items);

}  // namespace TSessionUrl
