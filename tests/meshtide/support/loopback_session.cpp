#include "tests/meshtide/support/loopback_session.h"

#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/Timing.h"

#include <QHostAddress>
#include <QHostInfo>

namespace Meshtide {
namespace Test {

namespace {
const QString kLocalHost = QStringLiteral("meshtide-test-host");
}  // namespace

void nameLocalHostForLoopback() {
    THostLookup::SetLocalHostName(kLocalHost);
    THostLookup::SetResolver([](const QString& host) {
        QHostInfo info;
        if (host == kLocalHost) info.setAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
        return info;
    });
}

void forgetLocalHostName() { THostLookup::SetLocalHostName(QString()); }

void useCaseTransport() {
    TTiming::SetScale(0.1);
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.SetValue(TSettings::ksHTTPCompatibilityMode, 0);
}

void restoreTransportTiming() { TTiming::SetScale(1); }

}  // namespace Test
}  // namespace Meshtide
