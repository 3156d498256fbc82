// The include the check must refuse.
#include "platform/corlen/contact_list/contacts.h"
