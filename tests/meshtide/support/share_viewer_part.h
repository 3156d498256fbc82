#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "tests/meshtide/support/participant_part.h"

class TAppShare;
class TContentItem;

namespace TestSupport {

// The viewer: each share another participant opens is opened here from its
// content item's context as a viewed share, and its frame buffer watched.
// It reports
//   opened SHARE CONTENT       the viewed share made for a sharing item
//   modified X Y W H DIGEST    each rectangle the frame buffer announces,
//                              with the digest of its whole picture then
//                              (an empty one, a buffer still black or the
//                              cursor alone, is not reported)
//   closed CONTENT             the item closed (the share is kept, so its
//                              last picture stays readable)
// and answers
//   picture                    "picture W H DIGEST" of the last share opened,
//                              "picture none" without one.
class ShareViewerPart : public ParticipantPart {
public:
    explicit ShareViewerPart(ParticipantContext& context);

    QString run(const QString& line) override;

private:
    void onContentOpened(const TContentItem& item);
    void onContentClosed(const TContentItem& item);
    void watch(TAppShare* share);

    ParticipantContext& fContext;
    // The receiver the session's signals are delivered through.
    QObject fReceiver;
    QPointer<TAppShare> fShare;
};

}  // namespace TestSupport
