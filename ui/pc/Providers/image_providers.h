#pragma once

#include <QObject>
#include <QQuickImageProvider>

#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Meshtide {
class MeshtideControllerNew;
}
namespace Presence {
class PresenceOnDemandHandler;
}
}  // namespace Corlen

namespace Providers {

// "image://avatars/<key>[/small][/call]": the avatar of a contact or of an
// address whose presence is known, else a default picture.
class AvatarImageProvider : public QObject, public QQuickImageProvider {
    Q_OBJECT
public:
    AvatarImageProvider(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                        Corlen::Presence::PresenceOnDemandHandler* handler, QObject* parent);

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
    QString getDefaultAvatarResource(const QString& id) const;

public slots:
    void onPODHandlerChanged(Corlen::Presence::PresenceOnDemandHandler* handler);

private:
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Presence::PresenceOnDemandHandler* m_Handler;
};

// "image://previews/...": live pictures of share targets, application icons
// and the preview of a running share.
class ScrapePreviewProvider : public QQuickImageProvider {
public:
    explicit ScrapePreviewProvider(Corlen::Meshtide::MeshtideControllerNew* controller);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    Corlen::Meshtide::MeshtideControllerNew* m_Controller;
};

}  // namespace Providers
