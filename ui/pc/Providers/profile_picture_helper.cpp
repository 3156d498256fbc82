/*
 * Loads the stored choice in the constructor by sending it through the setter, so loading and
 * later changes share one path.
 */
#include "ui/pc/Providers/profile_picture_helper.h"

#include "platform/corlen/settings.h"

namespace Providers {
namespace {
constexpr char kShowProfilePhotosKey[] = "contactlist/showProfilePhotos";
}

ProfilePictureHelper::ProfilePictureHelper(QObject* parent) : QObject(parent) {
    setShowProfilePictures(Corlen::Settings(Corlen::Settings::User)
                               .value(QLatin1String(kShowProfilePhotosKey), true)
                               .toBool());
}

void ProfilePictureHelper::setShowProfilePictures(bool show) {
    // The signal comes last, so a slot that calls the getter already sees the new value.
    m_Show = show;
    Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(kShowProfilePhotosKey), show);
    emit showProfilePicturesChanged();
}

}  // namespace Providers
