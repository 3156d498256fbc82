#pragma once

#include <QObject>
#include <QString>

#include "tests/meshtide/support/participant_part.h"

namespace TestSupport {

// The sharer: shares the desktop of the X server $DISPLAY names (the case's
// own, never the suite's), whose root it first paints in one colour, so
// that a viewer's picture shows exactly that colour. It answers
//   share RRGGBB    "sharing SHARE" once the share runs, or "error ..."
//   unshare         "unshared" once the share stopped
class DesktopSharerPart : public ParticipantPart {
public:
    explicit DesktopSharerPart(ParticipantContext& context);

    QString run(const QString& line) override;

private:
    QString share(const QString& colour);

    ParticipantContext& fContext;
};

}  // namespace TestSupport
