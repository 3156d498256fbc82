#include "ui/pc/Providers/image_providers.h"

#include <QUrl>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/presence/presence_on_demand_handler.h"
#include "platform/pyraclient/scraping_object_manager.h"

OVRA_LOG_SOURCE("ui/pc/Providers/image_providers")

namespace Providers {
namespace {

// A requested dimension of 0 is unbounded, as QML's sourceSize means it.
template <class Picture>
Picture scaledTo(const Picture& picture, const QSize& requested) {
    if (picture.isNull() || requested.width() < 0 || requested.height() < 0) return picture;
    if (requested.width() == 0 && requested.height() == 0) return picture;
    if (requested.width() == 0)
        return picture.scaledToHeight(requested.height(), Qt::FastTransformation);
    if (requested.height() == 0)
        return picture.scaledToWidth(requested.width(), Qt::FastTransformation);
    return picture.scaled(requested, Qt::KeepAspectRatio, Qt::FastTransformation);
}

}  // namespace

AvatarImageProvider::AvatarImageProvider(
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
    Corlen::Presence::PresenceOnDemandHandler* handler, QObject* parent)
    : QObject(parent),
      QQuickImageProvider(QQuickImageProvider::Pixmap),
      m_Contacts(contacts),
      m_Handler(handler) {}

void AvatarImageProvider::onPODHandlerChanged(Corlen::Presence::PresenceOnDemandHandler* handler) {
    m_Handler = handler;
}

QString AvatarImageProvider::getDefaultAvatarResource(const QString& id) const {
    if (id.endsWith(QLatin1String("/small/call")))
        return QStringLiteral(":/presence/avatar_callonly_small.png");
    if (id.endsWith(QLatin1String("/call")))
        return QStringLiteral(":/presence/avatar_callonly.png");
    if (id.endsWith(QLatin1String("/small"))) return QStringLiteral(":/presence/avatar_small.png");
    return QStringLiteral(":/presence/avatar.png");
}

QPixmap AvatarImageProvider::requestPixmap(const QString& id, QSize* size,
                                           const QSize& requestedSize) {
    QPixmap pixmap;
    if (m_Contacts) {
        const QString key = id.section(QLatin1Char('/'), 0, 0);
        const Corlen::Contacts::ContactPtr contact = m_Contacts->getContactByJid(key);
        if (contact && contact->getPresenceData()) {
            pixmap = contact->getPresenceData()->getAvatar();
        } else if (m_Handler) {
            if (const Corlen::Presence::PresenceData* record = m_Handler->getPresence(key))
                pixmap = record->getAvatar();
        }
    }
    if (pixmap.isNull()) pixmap.load(getDefaultAvatarResource(id));
    pixmap = scaledTo(pixmap, requestedSize);
    if (size) *size = pixmap.size();
    return pixmap;
}

ScrapePreviewProvider::ScrapePreviewProvider(Corlen::Meshtide::MeshtideControllerNew* controller)
    : QQuickImageProvider(QQuickImageProvider::Image), m_Controller(controller) {}

QImage ScrapePreviewProvider::requestImage(const QString& id, QSize* size,
                                           const QSize& requestedSize) {
    using PyraClient::ScrapingObjectManager;
    const QStringList s = id.split(QLatin1Char('/'));
    OVRA_ASSERT_RETURN_VALUE(s.size() >= 2, QImage());
    const QString& kind = s.at(0);
    const bool sharePreview = kind == QLatin1String("sharepreview") && s.size() >= 3;
    bool ok = false;
    const qlonglong targetId = s.at(sharePreview ? 2 : 1).toLongLong(&ok, 10);
    // Only an application may be negative: a window that names no process.
    if (targetId < 0 && kind != QLatin1String("applications") && kind != QLatin1String("appicons")) ok = false;
    OVRA_ASSERT_RETURN_VALUE(ok, QImage());

    QImage image;
    if (kind == QLatin1String("windows") || kind == QLatin1String("applications")) {
        OVRA_ASSERT_RETURN_VALUE(targetId != 0, QImage());
        image = kind == QLatin1String("windows") ? ScrapingObjectManager::getWindowImage(targetId)
                                                 : ScrapingObjectManager::getApplicationImage(targetId);
    } else if (kind == QLatin1String("appicons")) {
        // The icons the session gives, else the one the window carries.
        if (const auto* icons = m_Controller ? m_Controller->getApplicationIcons() : nullptr)
            image = icons->getApplicationIcon(targetId);
        if (image.isNull()) image = ScrapingObjectManager::getApplicationIcon(targetId);
    } else if (kind == QLatin1String("displays")) {
        image = ScrapingObjectManager::getDisplayImage(targetId);
    } else if (sharePreview && m_Controller) {
        const QString shareId = QUrl::fromPercentEncoding(s.at(1).toUtf8());
        if (const auto* share = m_Controller->getMeshtide(shareId))
            image = share->getPreviewImage();
    }
    image = scaledTo(image, requestedSize);
    if (size) *size = image.size();
    return image;
}

}  // namespace Providers
