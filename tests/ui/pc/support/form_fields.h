#pragma once

// Reading and changing a data form's fields by their names.
#include <QVariant>
#include <QXmppDataForm.h>

namespace PondrelTest {

inline QVariant valueOf(const QXmppDataForm& form, const char* key) {
    for (const QXmppDataForm::Field& field : form.fields())
        if (field.key() == QLatin1String(key)) return field.value();
    return QVariant();
}

inline void setValue(QXmppDataForm& form, const char* key, const QVariant& value) {
    for (QXmppDataForm::Field& field : form.fields())
        if (field.key() == QLatin1String(key)) field.setValue(value);
}

}  // namespace PondrelTest
