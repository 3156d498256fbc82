#include "ui/pc/Utils/Settings/page_content_provider.h"

#include <QByteArray>
#include <QMetaObject>

#include "ovra/core/log.h"
#include "ui/pc/Utils/Settings/settings_item.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/page_content_provider")

namespace Utils {
namespace Settings {

void PageContentProvider::activate(bool) {}

QString PageContentProvider::getDescriptionText(const SettingsItem& item, bool refresh) const {
    unknownId(refresh, "getDescriptionText", item.getTextId());
    return QString();
}

QString PageContentProvider::getErrorText(const SettingsItem& item, bool refresh) const {
    unknownId(refresh, "getErrorText", item.getErrorTextId());
    return QString();
}

QString PageContentProvider::getText(const SettingsItem& item, bool refresh) const {
    unknownId(refresh, "getText", item.getTextId());
    return QString();
}

bool PageContentProvider::setText(const SettingsItem& item, const QString&) {
    unknownId(false, "setText", item.getTextId());
    return false;
}

QStringList PageContentProvider::getValues(const SettingsItem& item, bool refresh) const {
    unknownId(refresh, "getValues", item.getTextId());
    return QStringList();
}

void PageContentProvider::unknownId(bool refresh, const char* member, SettingsItemTextId::Value id) const {
    if (refresh) return;
    const QByteArray where = QByteArray(metaObject()->className()) + "::" + member;
    textIdAssertion(false, where.constData(), id);
}

void PageContentProvider::textIdAssertion(bool condition, const char* where,
                                          SettingsItemTextId::Value id) const {
    if (condition) return;
    OVRA_ERROR << where << " "
               << QStringLiteral("Using text id: %1").arg(SettingsItemTextId::enumToString(id));
}

}  // namespace Settings
}  // namespace Utils
