#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

#include "platform/corlen/teqa/teqa_error_info.h"

// The call logs the Teqa interface delivers, one record per entry.
using TimeLineInfoList = QList<QVariantMap>;

namespace Corlen {
namespace Teqa {

class TeqaComponent {
    Q_GADGET
public:
    enum Error { NoError = 0, NetworkError = 1, AuthenticationError = 2, ServerError = 3 };
    Q_ENUM(Error)
};

// Fetches the call history from the Teqa interface.
class TeqaCallHistoryController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The number of the last call the user placed; empty without one.
    QString getLastOutgoingCallNumber() const { return m_LastOutgoing; }
    // The Teqa interface reports it; no Teqa service is reached yet, so
    // nothing but tests sets it.
    void setLastOutgoingCallNumber(const QString& number) { m_LastOutgoing = number; }

signals:
    void teqaCallLogsReceived(const TimeLineInfoList& logs);
    void teqaCallLogsRetrievalFailed(Corlen::Teqa::TeqaComponent::Error error,
                                     const Corlen::Teqa::TeqaErrorInfo& info);

private:
    QString m_LastOutgoing;
};

}  // namespace Teqa
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Teqa::TeqaComponent::Error)
