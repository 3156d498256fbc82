#include "meshtide/actions/OemPlaceholder.h"

#include <QAtomicInt>

#include "meshtide/bvutils/Settings.h"

namespace {
QAtomicInt fgSettingsReads;
}

const QString TOemPlaceholder::ksPlaceholder = QStringLiteral("{OEM}");

void TOemPlaceholder::Substitute(QString& text) {
    if (!text.contains(ksPlaceholder, Qt::CaseSensitive)) return;
    fgSettingsReads.fetchAndAddRelaxed(1);
    QString product = TSettings().GetValue(TSettings::ksOemName, QVariant()).toString();
    if (product.isEmpty()) product = TSettings::ksCompany;
    text.replace(ksPlaceholder, product, Qt::CaseSensitive);
}

int TOemPlaceholder::SettingsReads() { return fgSettingsReads.loadAcquire(); }
