#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"

namespace Ovra {
namespace Sip {

// The dialog record the INVITE dialogs derive from. Completed with the
// dialog: for now the stack only lists dialogs.
class Dialog : public Events::Object, public Core::RefCountable {
public:
    Dialog();
    ~Dialog() override;
};

}  // namespace Sip
}  // namespace Ovra
