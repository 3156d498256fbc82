#pragma once

#include <QList>
#include <QObject>

namespace Corlen {
namespace Outlook {

// The session's Outlook component: contact search and calendar events.
class Integration : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Control face: the answers to the first-run question, in order.
    QList<bool> queryResponses() const { return m_Responses; }

public slots:
    void outlookQueryResponse(bool allowed) { m_Responses << allowed; }

private:
    QList<bool> m_Responses;
};

}  // namespace Outlook
}  // namespace Corlen
