#pragma once

#include <QObject>

#include "platform/corlen/teqa/teqa_error_info.h"

namespace Corlen {
namespace Teqa {

// The account password's expiry as the service reports it, and the user's
// dismissal of the reminder.
class TeqaCredentialsControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Days until the password expires; negative once it has.
    int getDaysToPasswordExpiry() const { return m_DaysToExpiry; }

    // The service's seam: it reports the days left.
    void setDaysToPasswordExpiry(int days) { m_DaysToExpiry = days; }

public slots:
    // Stores now, in milliseconds since the epoch, under
    // "settings/password/expiryNotification" of the user scope.
    void storeNotificationCancelledTimeStamp();

signals:
    void notifyCredentialsExpiry();
    void removeExpiryNotification();
    void passwordChangeResult(bool succeeded, const Corlen::Teqa::TeqaErrorInfo& error);
    void credentialsUpdateNeeded(int days);

private:
    int m_DaysToExpiry = 365;
};

}  // namespace Teqa
}  // namespace Corlen
