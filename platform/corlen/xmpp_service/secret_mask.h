#pragma once

#include <QString>

namespace Corlen {
namespace XmppService {

// The stream text with the SASL payloads and passwords in it replaced by
// asterisks of the same length, for the console and the log.
QString maskStreamSecrets(const QString& text);

}  // namespace XmppService
}  // namespace Corlen
