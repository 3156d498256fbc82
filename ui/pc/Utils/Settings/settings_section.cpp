#include "ui/pc/Utils/Settings/settings_section.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "ui/pc/Utils/Settings/page_content_provider.h"
#include "ui/pc/Utils/Settings/settings_lists.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/settings_section")

namespace Utils {
namespace Settings {

namespace {

constexpr int kActivationDelayMs = 10;

// The headers by section type; an empty one hides the header line.
const char* const kHeaders[] = {
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Language"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Login"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Notifications"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Device ID"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Audio"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Video"),
    "",
    "",
    "",
    "",
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Team Telephony"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Availability Rules"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Queues"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Contacts & Calendars"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Extension Settings"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Manage Extensions"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Troubleshooting"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Proxy"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Credentials"),
    QT_TRANSLATE_NOOP("Utils::Settings::SettingsSection", "Cookies"),
};
constexpr int kSectionCount = static_cast<int>(sizeof(kHeaders) / sizeof(kHeaders[0]));

}  // namespace

SettingsSection::SettingsSection(SettingsSectionType::Value type, QObject* parent)
    : QObject(parent), m_Type(type) {
    QObjectLanguageChange::Subscribe(this);
}

void SettingsSection::configure(PageContentProvider* provider,
                                const Corlen::Sessions::SessionManagerBase* manager) {
    const QList<SettingsItem*> previous = m_Items;
    m_Items.clear();
    for (SettingsItem* item : previous) {
        // A rebuild is no emptying: the old items leave without a signal.
        disconnect(item, nullptr, this, nullptr);
        delete item;
    }
    if (!provider) return;
    for (SettingsItem* item : provider->getSectionContent(m_Type, manager, this)) {
        if (!item) continue;
        m_Items.append(item);
        PONDREL_CONNECT_CHECK(4, connect(item, SIGNAL(destroyed(QObject*)), this,
                                         SLOT(removeItemFromList(QObject*))));
    }
}

QString SettingsSection::getHeader() const {
    if (m_Type < 0 || m_Type >= kSectionCount) {
        OVRA_CHECK(false);
        return QString();
    }
    const char* header = kHeaders[m_Type];
    return *header ? QCoreApplication::translate("Utils::Settings::SettingsSection", header)
                   : QString();
}

QQmlListProperty<SettingsItem> SettingsSection::getItems() {
    return readOnlyListProperty(this, &m_Items);
}

void SettingsSection::activate(SettingsItemTextId::Value itemTextId) {
    QTimer::singleShot(kActivationDelayMs, this, &SettingsSection::activated);
    if (itemTextId == SettingsItemTextId::Invalid || itemTextId == SettingsItemTextId::None)
        return;
    for (SettingsItem* item : qAsConst(m_Items)) {
        if (item->getTextId() == itemTextId) {
            linkActivation(item);
            return;
        }
        if (activateChildItem(item, itemTextId)) return;
    }
}

bool SettingsSection::activateChildItem(SettingsItem* item, SettingsItemTextId::Value itemTextId) {
    for (SettingsItem* child : item->childItems()) {
        if (child->getTextId() == itemTextId) {
            linkActivation(child);
            return true;
        }
        if (activateChildItem(child, itemTextId)) return true;
    }
    return false;
}

void SettingsSection::linkActivation(SettingsItem* item) {
    // Queued, so the item's focus comes after the section's.
    PONDREL_CONNECT_CHECK(5, connect(this, SIGNAL(activated()), item, SLOT(activate()),
                                     Qt::QueuedConnection));
}

void SettingsSection::removeItemFromList(QObject* item) {
    removeDestroyed(m_Items, item);
    emit itemsChanged();
}

bool SettingsSection::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) emit headerChanged(getHeader());
    return QObject::event(event);
}

}  // namespace Settings
}  // namespace Utils
