#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

#include "ui/pc/Utils/Settings/settings_identifiers.h"

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

class SettingsPage;

// Makes the next run of the Preferences action open its page at the
// my-room dial-in number; the preferences command clears the place again.
void triggerMyRoomPreferences(QObject* preferencesAction);

// The preferences pages of the process, one row each, signed out or for the
// open session; remembers the page shown last.
class SettingsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject* activePage READ getActivePage NOTIFY activePageChanged)

public:
    // The API controller is handed to the Extensions page only.
    explicit SettingsModel(QObject* apiController, QObject* parent = nullptr);

    // Rebuilds the pages in one model reset; null gives the pages before
    // login. A page being shown is shown again from the new pages.
    void configure(const Corlen::Sessions::SessionManagerBase* manager);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    SettingsPage* getPage(SettingsPageType::Value type) const;
    // The page shown last, also while the view is closed; null once deleted.
    QObject* getActivePage() const { return m_ActivePage.data(); }

    // Invalid closes the view: every handler is told its page is hidden.
    Q_INVOKABLE void activatePage(
        Utils::Settings::SettingsPageType::Value pageType,
        Utils::Settings::SettingsSectionType::Value sectionType =
            Utils::Settings::SettingsSectionType::Invalid,
        Utils::Settings::SettingsItemTextId::Value itemTextId =
            Utils::Settings::SettingsItemTextId::Invalid);

signals:
    void activePageChanged(QObject* activePage);

private slots:
    void pageSectionsChanged();

private:
    QList<SettingsPage*> m_Pages;
    QPointer<QObject> m_ActivePage;
    SettingsPageType::Value m_ActivePageType = SettingsPageType::Invalid;
    QPointer<QObject> m_ApiController;
};

}  // namespace Settings
}  // namespace Utils
