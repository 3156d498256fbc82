#pragma once

#include <QString>

#include "ui/pc/Models/field_data.h"

namespace Models {

// What the contact card accepts in a field: a phone field (work,
// extension, mobile, personal) takes a phone
// number (digits with the usual separators) or a SIP address
// ("sip:user@host"), the IM address field a bare address "user@domain";
// an empty field and the other fields take anything.
class ContactFieldCheck {
public:
    // Why the value does not fit the field, shown to the user; empty when
    // it does.
    static QString problemOf(FieldData::FieldType type, const QString& value);
};

}  // namespace Models
