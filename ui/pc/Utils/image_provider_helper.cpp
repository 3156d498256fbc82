#include "ui/pc/Utils/image_provider_helper.h"

namespace Utils {

ImageProviderHelper::ImageProviderHelper(QObject* parent) : QObject(parent) {}

void ImageProviderHelper::addSessionImageProviders(Providers::Factory*) {}

void ImageProviderHelper::removeSessionImageProviders() {}

}  // namespace Utils
