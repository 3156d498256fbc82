/*
 * Supplies the main window's left pane with its buttons and decides which view is active at start.
 * Construction filters a static table by the configuration, sorts the result by position and then
 * picks the start view from the saved view, the configured default or the first button. The
 * configuration names link these steps, since both the saved view and the configured default are
 * looked up by name among the buttons present. Destruction writes the active view's name back to
 * the user settings for the next start.
 */
#include "ui/pc/Models/left_pane_buttons_model.h"

#include <QCoreApplication>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Models/configured_order.h"

namespace Models {
namespace {

using Config = Corlen::Configuration::Config;
using Button = LeftPaneButtonsModel::LeftPaneButtonType;

// Written by the destructor and read by getDefaultButtonAsString(), so both must use the same key.
const char kLastViewKey[] = "mainWindow/leftpane";

struct ButtonInfo {
    Button type;
    // Stored in the user settings and matched against the configured default button. Renaming one
    // makes a saved view unknown at the next start.
    const char* confName;
    const char* iconPath;
    const char* toolTip;  // empty: the QML button makes its own
    Config::Attribute position;
};

// In the sequence the buttons are numbered in when no position is set.
const ButtonInfo kButtons[] = {
    {LeftPaneButtonsModel::ContactsButton, "contacts", "qrc:/windows/MainWindow/lp_contacts",
     QT_TRANSLATE_NOOP("Models::LeftPaneButtonsModel", "Contacts"),
     Config::LeftPaneContactsPosition},
    {LeftPaneButtonsModel::RoomsButton, "rooms", "qrc:/windows/MainWindow/lp_ownroom", "",
     Config::LeftPaneRoomsPosition},
    {LeftPaneButtonsModel::HistoryButton, "history", "qrc:/windows/MainWindow/lp_history",
     QT_TRANSLATE_NOOP("Models::LeftPaneButtonsModel", "Communication History"),
     Config::LeftPaneHistoryPosition},
    {LeftPaneButtonsModel::DialpadButton, "dialpad", "qrc:/windows/MainWindow/lp_dialpad",
     QT_TRANSLATE_NOOP("Models::LeftPaneButtonsModel", "Dialpad"),
     Config::LeftPaneDialPadPosition},
    {LeftPaneButtonsModel::DirectoryButton, "directory", "qrc:/windows/MainWindow/lp_directory",
     QT_TRANSLATE_NOOP("Models::LeftPaneButtonsModel", "Directory"),
     Config::LeftPaneDirectoryPosition},
    {LeftPaneButtonsModel::WebButton, "web-button", "qrc:/windows/MainWindow/lp_extapp", "",
     Config::LeftPaneWebLinksPosition},
    {LeftPaneButtonsModel::SettingsButton, "settings-button",
     "qrc:/windows/MainWindow/lp_callsettings",
     QT_TRANSLATE_NOOP("Models::LeftPaneButtonsModel", "Preferences"),
     Config::LeftPaneSettingsPosition},
};

// Searches by type instead of indexing, so the table's sequence need not follow the enum's values.
const ButtonInfo* infoOf(int type) {
    for (const ButtonInfo& info : kButtons)
        if (info.type == type) return &info;
    return nullptr;
}

// Dereferences config unchecked; callers rule out null first.
bool flag(const Config* config, Config::Attribute attribute) {
    return config->getValue(attribute).toBool();
}

bool isPresent(Button type, const Config* config) {
    switch (type) {
        case LeftPaneButtonsModel::RoomsButton:
            // Either kind of room is enough to show the button. With only MyRoomEnabled set it is
            // present but is never chosen as the start view while another button exists.
            return flag(config, Config::MyRoomEnabled) || flag(config, Config::ProjectRoomsEnabled);
        case LeftPaneButtonsModel::DirectoryButton:
            return flag(config, Config::EnterpriseDirectoryEnabled);
        case LeftPaneButtonsModel::WebButton: return flag(config, Config::WebButtonEnabled);
        // Contacts, history, dialpad and preferences depend on no setting, so any configuration
        // yields at least these four buttons.
        default: return true;
    }
}

}  // namespace

bool less(const LeftPaneButtonsModel::LeftPaneButton& first,
          const LeftPaneButtonsModel::LeftPaneButton& second) {
    // Strict comparison: two buttons at position 3 are equivalent, neither being less than the
    // other.
    return first.order < second.order;
}

LeftPaneButtonsModel::LeftPaneButtonsModel(const Corlen::Configuration::Config* config,
                                           QObject* parent)
    : QAbstractListModel(parent), m_Config(config) {
    // Must run before activateLastView(), which resolves names against the loaded buttons. Without
    // a configuration the list stays empty and no view is looked up.
    loadOrderFromConfig(config);
    if (m_Config && !m_Buttons.isEmpty()) activateLastView();
}

LeftPaneButtonsModel::~LeftPaneButtonsModel() {
    // The name is stored rather than the enum's number. If the active view has no button in the
    // list, the name is empty, and the next start reads that as nothing saved.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QLatin1String(kLastViewKey),
                  buttonTypeToConfName(static_cast<LeftPaneButtonType>(m_LastActiveView)));
}

int LeftPaneButtonsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Buttons.size();
}

QVariant LeftPaneButtonsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Buttons.size()) return QVariant();
    const LeftPaneButton& button = m_Buttons.at(index.row());
    switch (role) {
        // The display role carries the icon path, not a text.
        case Qt::DisplayRole: return getIconPathBase(button.type);
        case Qt::ToolTipRole: return getToolTip(button.type);
        case ButtonTypeRole: return static_cast<int>(button.type);
        case OrderRole: return button.order;
        default: return QVariant();
    }
}

QHash<int, QByteArray> LeftPaneButtonsModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    // OrderRole gets no name here, so QML delegates can't reach it as a named property; data()
    // still answers it for C++ callers.
    names.insert(ButtonTypeRole, QByteArrayLiteral("buttonType"));
    return names;
}

QString LeftPaneButtonsModel::getToolTip(LeftPaneButtonType button) const {
    const ButtonInfo* info = infoOf(button);
    if (!info || !*info->toolTip) return QString();
    // Translated on each request, so a view that reads the role again after a language change gets
    // the new text.
    return QCoreApplication::translate("Models::LeftPaneButtonsModel", info->toolTip);
}

QString LeftPaneButtonsModel::getConfDefaultButtonAsString() const {
    return m_Config ? m_Config->getValue(Config::LeftPaneDefaultButton).toString() : QString();
}

int LeftPaneButtonsModel::confNameToButtonType(const QString& configName) const {
    const LeftPaneButton* button = entryNamed(m_Buttons, configName);
    // An unknown name falls back to contacts, which every loaded configuration contains.
    return button ? button->type : ContactsButton;
}

QString LeftPaneButtonsModel::buttonTypeToConfName(LeftPaneButtonType type) const {
    const LeftPaneButton* button = entryOfType(m_Buttons, type);
    return button ? button->confName : QString();
}

QString LeftPaneButtonsModel::getIconPathBase(LeftPaneButtonType type) {
    const ButtonInfo* info = infoOf(type);
    return info ? QLatin1String(info->iconPath) : QString();
}

bool LeftPaneButtonsModel::getButtonExistsInConfig(const QString& configName) const {
    return entryNamed(m_Buttons, configName) != nullptr;
}

// Settles the start view in stages. Suppose "directory" was saved and the directory has since been
// disabled: its name is no longer in the list, so the first button by position is taken. The
// configured default is consulted at first only when nothing was saved.
QString LeftPaneButtonsModel::getDefaultButtonAsString() const {
    const QString configuredDefault = getConfDefaultButtonAsString();
    QString name = Corlen::Settings(Corlen::Settings::User)
                       .value(QLatin1String(kLastViewKey))
                       .toString();
    if (name.isEmpty()) name = configuredDefault;
    if (!getButtonExistsInConfig(name) && !m_Buttons.isEmpty()) name = m_Buttons.first().confName;
    // Without project rooms the rooms button only starts the user's own
    // room: it has no view to start in.
    if (!name.isEmpty() && name == buttonTypeToConfName(RoomsButton) && !projectRoomsEnabled()) {
        // The configured default is preferred if it is present and isn't the rooms button itself.
        // With "rooms" saved and "history" configured the result is "history"; with "rooms"
        // configured too, the loop below takes the first other button by position.
        if (getButtonExistsInConfig(configuredDefault) && configuredDefault != name) {
            name = configuredDefault;
        } else {
            for (const LeftPaneButton& button : m_Buttons) {
                if (button.confName != name) {
                    name = button.confName;
                    break;
                }
            }
        }
    }
    return name;
}

void LeftPaneButtonsModel::activateLastView() {
    m_LastActiveView = confNameToButtonType(getDefaultButtonAsString());
}

// Meant to run once, during construction: it appends without clearing the list and emits no model
// signals.
void LeftPaneButtonsModel::loadOrderFromConfig(const Corlen::Configuration::Config* config) {
    if (!config) return;
    PositionCounter positions;
    for (const ButtonInfo& info : kButtons) {
        // Skipped before the counter is asked, so a hidden button takes no part in the numbering.
        if (!isPresent(info.type, config)) continue;
        m_Buttons.append(LeftPaneButton(info.type, positions.take(config->getValue(info.position).toInt()),
                                        QLatin1String(info.confName)));
    }
    // Equal positions keep the sequence: contacts before rooms.
    sortByPosition(m_Buttons);
}

bool LeftPaneButtonsModel::projectRoomsEnabled() const {
    return m_Config && flag(m_Config, Config::ProjectRoomsEnabled);
}

}  // namespace Models
