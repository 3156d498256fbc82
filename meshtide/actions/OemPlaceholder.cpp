#include "meshtide/actions/OemPlaceholder.h"

#include "meshtide/bvutils/Settings.h"

const QString TOemPlaceholder::ksPlaceholder = QStringLiteral("{OEM}");

void TOemPlaceholder::Substitute(QString& text) {
    if (!text.contains(ksPlaceholder, Qt::CaseSensitive)) return;
    QString product = TSettings().GetValue(TSettings::ksOemName, QVariant()).toString();
    if (product.isEmpty()) product = TSettings::ksCompany;
    text.replace(ksPlaceholder, product, Qt::CaseSensitive);
}
