#include "platform/corlen/teqa/teqa_credentials_control.h"

#include <QDateTime>

#include "platform/corlen/settings.h"

namespace Corlen {
namespace Teqa {

void TeqaCredentialsControl::storeNotificationCancelledTimeStamp() {
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/password/expiryNotification"),
                  QDateTime::currentMSecsSinceEpoch());
}

}  // namespace Teqa
}  // namespace Corlen
