#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/corlen/dm_service/account_services.h"

namespace Corlen {
namespace DmService {

// The outcome of reading a device-management document: the whole account,
// or nothing and the reason. Keys this version does not know are left
// aside and named, so a newer writer's additions do not lock older clients
// out.
struct DocumentReading {
    std::optional<AccountServices> account;
    QString error;
    QStringList ignoredKeys;  // dotted paths, "services.sip.colour"
};

// Reads the JSON device-management document (docs/device-management.md).
// All or nothing: a single wrong value refuses the whole document.
class DocumentReader {
public:
    static constexpr int kVersion = 1;

    static DocumentReading read(const QByteArray& document);
};

}  // namespace DmService
}  // namespace Corlen
