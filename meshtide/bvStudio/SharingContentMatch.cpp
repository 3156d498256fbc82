#include "meshtide/bvStudio/SharingContentMatch.h"

#include <QStringList>

#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"

namespace {

// A decimal number of a context text; 0 when it is not one.
long decimal(const QString& text) {
    bool ok = false;
    const long value = text.toLong(&ok);
    return ok ? value : 0;
}

}  // namespace

QString MatchSharingContent(const TContentItem& item, const QString& shareId, const QString& sharingContext) {
    const QString context = item.context();
    switch (item.type().GetType()) {
    case TContentType::kTypeVoradav: {
        const QStringList ids = context.split(QLatin1Char(':'));
        return ids.size() == 2 ? TAppShareMgr::voradavId(decimal(ids[0]), decimal(ids[1])) : QString();
    }
    case TContentType::kTypeSharing:
        return context.contains(QLatin1Char(',')) && context.section(QLatin1Char(','), 0, 0) == sharingContext
                   ? shareId
                   : QString();
    default:
        return QString();
    }
}
