#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "tests/meshtide/support/participant_part.h"

class VScreen;

namespace TestSupport {

// The sharer: shares the desktop of the X server $DISPLAY names (the case's
// own, never the suite's), whose root it first paints in one colour, so
// that a viewer's picture shows exactly that colour. It answers
//   share RRGGBB    "sharing SHARE" once the share runs, or "error ..."
//   unshare         "unshared" once the share stopped
class DesktopSharerPart : public ParticipantPart {
public:
    explicit DesktopSharerPart(ParticipantContext& context);
    ~DesktopSharerPart() override;

    QString run(const QString& line) override;

private:
    QString share(const QString& colour);

    ParticipantContext& fContext;
    // The screen capture the share's scraper reads; the sharing manager
    // makes none of its own.
    std::unique_ptr<VScreen> fCapture;
};

}  // namespace TestSupport
