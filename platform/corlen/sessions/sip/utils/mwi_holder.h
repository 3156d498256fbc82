#pragma once

#include <QObject>
#include <QVariant>

namespace Corlen {
namespace Sessions {
namespace Sip {
namespace Utils {

// The message-waiting indicator: counts of waiting voice and video messages.
class MwiHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The server reported new counts (the SIP session passes its message
    // summaries on).
    void report(int voice, int video) { emit messages(QVariant(voice), QVariant(video)); }

signals:
    void messages(QVariant voice, QVariant video);
};

}  // namespace Utils
}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
