#pragma once

#include <QList>
#include <QTimer>

#include "ovra/core/refcount.h"

namespace Ovra {
namespace Sip {
namespace Dialogs {
class SessionPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace SipService {

// The dialogs of a service's sessions: a dialog holds itself from its set-up
// until its closing timer runs out (64 T1 after it finished), so when the
// stack goes at sign-out, they must let go of themselves at once. A dialog
// that let go of itself meanwhile is dropped within a second, so that it
// goes as it would without us.
class LingeringDialogs {
public:
    using DialogRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr>;

    LingeringDialogs();
    ~LingeringDialogs();

    // Once each; a null dialog is passed over.
    void keep(const DialogRef& dialog);
    // Ends every kept dialog's wait; none is kept afterwards.
    void releaseAll();

private:
    void prune();

    QList<DialogRef> m_Dialogs;
    QTimer m_Prune;
};

}  // namespace SipService
}  // namespace Corlen
