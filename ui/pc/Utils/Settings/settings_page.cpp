#include "ui/pc/Utils/Settings/settings_page.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include "ui/pc/Utils/Settings/PageContentProviders/page_content_provider_factory.h"
#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"
#include "ui/pc/Utils/Settings/settings_lists.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/settings_page")

namespace Utils {
namespace Settings {

namespace {

using Config = Corlen::Configuration::Config;
using Section = SettingsSectionType;
using TextId = SettingsItemTextId;

struct PageInfo {
    const char* title;
    const char* iconBase;
    const char* helpContext;
};

// By page type.
const PageInfo kPages[] = {
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "General"),
     "qrc:/windows/MainWindow/settings_general", "general"},
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "Media"),
     "qrc:/windows/MainWindow/settings_media", "media"},
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "Incoming Calls"),
     "qrc:/windows/MainWindow/settings_incomingcalls", "incomingcalls"},
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "Outgoing Calls"),
     "qrc:/windows/MainWindow/settings_outgoingcalls", "outgoingcalls"},
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "Voicemail"),
     "qrc:/windows/MainWindow/settings_voicemail", "voicemail"},
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "Services"),
     "qrc:/windows/MainWindow/settings_services", "services"},
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "Extensions"),
     "qrc:/windows/MainWindow/settings_extensions", "extensions"},
    {QT_TRANSLATE_NOOP("Utils::Settings::SettingsPage", "Advanced"),
     "qrc:/windows/MainWindow/settings_advanced", "advanced"},
};
constexpr int kPageCount = static_cast<int>(sizeof(kPages) / sizeof(kPages[0]));

// The page's row of the table; a type outside it is an assertion error.
const PageInfo* pageInfo(SettingsPageType::Value type) {
    // As a number: a value cast from outside the enumeration is still caught.
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kPageCount) {
        OVRA_CHECK(false);
        return nullptr;
    }
    return &kPages[index];
}

// The sections a page shows for the session, in order.
QList<Section::Value> sectionTypes(SettingsPageType::Value page,
                                   const Corlen::Sessions::SessionManagerBase* manager) {
    const bool session = manager != nullptr;
    auto on = [manager](const QList<Config::Attribute>& attributes) {
        return anyConfigured(manager, attributes);
    };
    QList<Section::Value> types;
    switch (page) {
    case SettingsPageType::General:
        types << Section::Language << Section::Login;
        if (session) types << Section::Notifications;
        break;
    case SettingsPageType::Media:
        if (!session) break;
        types << Section::Audio;
        if (on({Config::VideoEnabled})) types << Section::Video;
        if (on({Config::AudioEnabled}) && on({Config::TestCallEnabled})) types << Section::TestCall;
        break;
    case SettingsPageType::IncomingCalls:
        if (on({Config::CallSettingsEnabled})) types << Section::IncomingCalls;
        break;
    case SettingsPageType::OutgoingCalls:
        if (on({Config::CallSettingsEnabled, Config::AudioEnabled, Config::CallFromPhoneEnabled}))
            types << Section::OutgoingCalls;
        break;
    case SettingsPageType::Voicemail:
        if (on({Config::VoicemailEnabled})) types << Section::Voicemail;
        break;
    case SettingsPageType::Services:
        if (on({Config::TeamTelephonyEnabled})) types << Section::TeamTelephony;
        if (on({Config::PresenceRulesEnabled})) types << Section::PresenceRules;
        if (on({Config::QueuesEnabled})) types << Section::Queues;
        break;
    case SettingsPageType::Extensions:
        if (session) types << Section::ContactsAndCalendars;
        types << Section::ExtensionSettings << Section::ManageExtensions;
        break;
    case SettingsPageType::Advanced:
        types << Section::Troubleshoot << Section::Proxy;
        if (session) types << Section::Credentials << Section::Cookies;
        break;
    case SettingsPageType::Invalid:
        break;
    }
    return types;
}

}  // namespace

SettingsPage::SettingsPage(SettingsPageType::Value type, QObject* apiController, QObject* parent)
    : QObject(parent), m_Type(type) {
    QObjectLanguageChange::Subscribe(this);
    if (pageInfo(type)) m_ContentProvider = createPageContentProvider(type, apiController, this);
}

void SettingsPage::configure(const Corlen::Sessions::SessionManagerBase* manager) {
    const QList<SettingsSection*> previous = m_Sections;
    m_Sections.clear();
    for (SettingsSection* section : previous) {
        disconnect(section, nullptr, this, nullptr);
        delete section;
    }
    if (!pageInfo(m_Type)) return;
    for (Section::Value type : sectionTypes(m_Type, manager)) {
        auto* section = new SettingsSection(type, this);
        if (m_ContentProvider) section->configure(m_ContentProvider, manager);
        if (section->isEmpty()) {
            delete section;
            continue;
        }
        PONDREL_CONNECT_CHECK(4, connect(section, SIGNAL(itemsChanged()), this,
                                         SLOT(sectionItemsChanged())));
        m_Sections.append(section);
    }
}

QString SettingsPage::getTitle() const {
    const PageInfo* info = pageInfo(m_Type);
    return info ? QCoreApplication::translate("Utils::Settings::SettingsPage", info->title)
                : QString();
}

QString SettingsPage::getIconBase() const {
    const PageInfo* info = pageInfo(m_Type);
    return info ? QString::fromLatin1(info->iconBase) : QString();
}

QQmlListProperty<SettingsSection> SettingsPage::getSections() {
    return readOnlyListProperty(this, &m_Sections);
}

QString SettingsPage::getHelpContext() const {
    const TextId::Value focused = findFocusItemSettingsTextId(QGuiApplication::focusObject());
    if (focused != TextId::Invalid) {
        const QString context = getHelpContextForItem(focused);
        if (!context.isEmpty()) return context;
    }
    const PageInfo* info = pageInfo(m_Type);
    return info ? QString::fromLatin1(info->helpContext) : QString();
}

TextId::Value SettingsPage::findFocusItemSettingsTextId(QObject* object) const {
    if (!object) {
        OVRA_TRACE << "object is NULL, returning " << TextId::enumToString(TextId::Invalid);
        return TextId::Invalid;
    }
    if (object->metaObject()->indexOfProperty("settingsTextId") >= 0) {
        bool ok = false;
        const int value = object->property("settingsTextId").toInt(&ok);
        if (ok && value != TextId::Invalid && isEnumKey<TextId::Value>(value))
            return static_cast<TextId::Value>(value);
    }
    const TextId::Value found = findFocusItemSettingsTextId(object->parent());
    if (found == TextId::Invalid)
        OVRA_TRACE << "wasn't able to find " << "settingsTextId" << " from " << object
                   << " or any of it's parents";
    return found;
}

QString SettingsPage::getHelpContextForItem(TextId::Value textId) const {
    switch (textId) {
    case TextId::DoNotDisturb:
        return QStringLiteral("doNotDisturb");
    case TextId::AnonymousCallRejection:
        return QStringLiteral("anonymousCallRejection");
    case TextId::CallForwarding:
    case TextId::CallForwardingAlways:
    case TextId::CallForwardingWhenBusy:
    case TextId::CallForwardingWhenUnaswered:
    case TextId::CallForwardingWhenUnreachable:
        return QStringLiteral("callForwarding");
    case TextId::SimultaneousRing:
    case TextId::SimultaneousRingHelpText:
    case TextId::SimultaneousRingDontRingWhenOnACall:
    case TextId::SimultaneousRingDetail:
        return QStringLiteral("simultaneousRingPersonal");
    case TextId::RemoteOffice:
    case TextId::RemoteOfficeHelpText:
    case TextId::RemoteOfficeNumber:
        return QStringLiteral("remoteOffice");
    case TextId::CallWaiting:
        return QStringLiteral("callWaiting");
    case TextId::VantrelAnywhere:
    case TextId::VantrelAnywhereHelpText:
    case TextId::VantrelAnywhereAlertAllLocationsClickToDial:
    case TextId::VantrelAnywhereLocation:
        return QStringLiteral("vantrelAnywhere");
    case TextId::AutomaticCallback:
        return QStringLiteral("automaticCallback");
    case TextId::HighlightCall:
    case TextId::HighlightCallHelpText:
    case TextId::HighlightCallKeySequence:
    case TextId::HighlightCallServicesLinkText:
        return QStringLiteral("highlightToCall");
    case TextId::HideNumber:
        return QStringLiteral("hideNumber");
    default:
        break;
    }
    // Every other item of the pages has no help of its own; the rest are
    // no items at all.
    if (textId < TextId::Languages || textId > TextId::MyRoomPin2) OVRA_CHECK(false);
    return QString();
}

void SettingsPage::pageChanged(QObject* page) {
    OVRA_ASSERT_RETURN(m_ContentProvider);
    m_ContentProvider->activate(page == this);
}

void SettingsPage::activateSection(SettingsSectionType::Value sectionType,
                                   SettingsItemTextId::Value itemTextId) {
    if (sectionType == Section::Invalid) return;
    for (SettingsSection* section : qAsConst(m_Sections)) {
        if (section->getType() == sectionType) {
            section->activate(itemTextId);
            return;
        }
    }
}

void SettingsPage::sectionItemsChanged() {
    auto* section = qobject_cast<SettingsSection*>(sender());
    if (!section || !m_Sections.contains(section) || !section->isEmpty()) return;
    m_Sections.removeOne(section);
    emit sectionsChanged();
    section->deleteLater();
}

bool SettingsPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) emit titleChanged(getTitle());
    return QObject::event(event);
}

}  // namespace Settings
}  // namespace Utils
