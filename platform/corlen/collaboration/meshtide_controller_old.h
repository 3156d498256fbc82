#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "meshtide/bvsession/ContentItem.h"

namespace Corlen {
namespace Meshtide {

// The old-style collaboration controller: the content the session has open and
// the one it wants shown.
class MeshtideControllerOld : public QObject {
    Q_OBJECT
public:
    // The live controller becomes the one Get() returns.
    explicit MeshtideControllerOld(QObject* parent = nullptr);
    ~MeshtideControllerOld() override;

    // Null while no controller exists.
    static MeshtideControllerOld* Get();

    const QHash<QString, TContentItem>& contentItems() const { return m_ContentItems; }
    // Empty when no content is waiting to be shown.
    QString contentIdToShow() const { return m_ContentIdToShow; }
    // Alive while the controller's session may still clean up its share.
    QPointer<QObject> sessionObject() const { return m_SessionObject; }

    // Set by the collaboration rooms (Sessions::MeshtideRooms) as contents
    // open and close.
    void addContentItem(const TContentItem& item) { m_ContentItems.insert(item.id(), item); }
    void removeContentItem(const QString& id) { m_ContentItems.remove(id); }
    void setContentIdToShow(const QString& id) { m_ContentIdToShow = id; }
    void setSessionObject(QObject* object) { m_SessionObject = object; }

private:
    QHash<QString, TContentItem> m_ContentItems;
    QString m_ContentIdToShow;
    QPointer<QObject> m_SessionObject;
};

}  // namespace Meshtide
}  // namespace Corlen
