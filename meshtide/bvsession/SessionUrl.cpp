#include "meshtide/bvsession/SessionUrl.h"

#include "meshtide/bvutils/WebServices.h"

#include <QUrlQuery>

namespace TSessionUrl {

QUrl Make(const QUrl& server, const QString& pathPrefix, const QString& method, const TQueryItems& items) {
    QUrl url = server;
    url.setPath(GetConfServerPath(pathPrefix, QString(), method), QUrl::DecodedMode);
    QUrlQuery query(server);
    for (const auto& item : items) query.addQueryItem(item.first, item.second);
    url.setQuery(query);
    return url;
}

}  // namespace TSessionUrl
