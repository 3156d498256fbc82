// The include the check must refuse.
#include "platform/corlen/contacts/contacts.h"
