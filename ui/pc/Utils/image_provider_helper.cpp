#include "ui/pc/Utils/image_provider_helper.h"

#include <QQmlEngine>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ui/pc/Providers/image_providers.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/shared_qml_engine.h"

OVRA_LOG_SOURCE("ui/pc/Utils/image_provider_helper")

namespace Utils {

namespace {
const QString kAvatars = QStringLiteral("avatars");
const QString kPreviews = QStringLiteral("previews");
}  // namespace

ImageProviderHelper::ImageProviderHelper(QObject* parent) : QObject(parent) {}

void ImageProviderHelper::addSessionImageProviders(Providers::Factory* factory) {
    QQmlEngine* engine = SharedQmlEngineHelper::getSharedQmlEngine();
    OVRA_ASSERT_RETURN(engine);
    OVRA_ASSERT_RETURN(factory);
    engine->addImageProvider(kAvatars, factory->createAvatarImageProvider());
    engine->addImageProvider(kPreviews, factory->createShareScrapePreviewProvider());
}

void ImageProviderHelper::removeSessionImageProviders() {
    QQmlEngine* engine = SharedQmlEngineHelper::getSharedQmlEngine();
    OVRA_ASSERT_RETURN(engine);
    engine->removeImageProvider(kPreviews);
    engine->removeImageProvider(kAvatars);
}

}  // namespace Utils
