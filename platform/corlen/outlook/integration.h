#pragma once

#include <QObject>

namespace Corlen {
namespace Outlook {

// The session's Outlook component: contact search and calendar events.
class Integration : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // The user's answer to the first-run question, for Outlook; this core
    // has no Outlook to tell.
    virtual void outlookQueryResponse(bool allowed) { Q_UNUSED(allowed) }
};

}  // namespace Outlook
}  // namespace Corlen
