#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/dm_service/account_services.h"

namespace Corlen {
namespace Configuration {

// The configuration an account's device-management document gives: a value
// for every attribute of Config, from the document's services and features
// or the attribute's stated default (docs/device-management.md). A feature
// whose service the account lacks reads false (empty for texts and lists).
class AccountConfiguration {
public:
    struct Outcome {
        bool ok = false;
        QString error;
        // Features the document names that this client does not know, or
        // that their missing service switched off.
        QStringList notes;
        QHash<int, QVariant> values;  // by Config::Attribute; invalid ones unset
    };

    static Outcome build(const DmService::AccountServices& account);
    // Replaces the whole configuration with the outcome's values.
    static void apply(const Outcome& outcome, Config& config);

    // Everything the configuration holds, and putting it back, so a
    // session can leave the configuration as it found it.
    static QHash<int, QVariant> snapshot(const Config& config);
    static void restore(const QHash<int, QVariant>& values, Config& config);
};

}  // namespace Configuration
}  // namespace Corlen
