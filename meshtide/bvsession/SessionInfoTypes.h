#pragma once

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionConfig.h"

// The session's value types under the names the session-state model's host
// interface uses.
namespace Brevan {
using EContentTypes = TContentType::ETypes;
using EStatus = TContentItem::EStatus;
using ERoles = TSessionConfig::ERoles;
}  // namespace Brevan
