#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>

#include "ui/pc/Utils/Settings/settings_identifiers.h"

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

class PageContentProvider;
class SettingsSection;

// One preferences page: it owns the page handler of its type and the
// sections that handler fills.
class SettingsPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(Utils::Settings::SettingsPageType::Value type READ getType CONSTANT)
    Q_PROPERTY(QString title READ getTitle NOTIFY titleChanged)
    Q_PROPERTY(QString iconBase READ getIconBase CONSTANT)
    Q_PROPERTY(QQmlListProperty<Utils::Settings::SettingsSection> sections READ getSections
                   NOTIFY sectionsChanged)

public:
    // Only the Extensions page's handler receives the API controller.
    SettingsPage(SettingsPageType::Value type, QObject* apiController, QObject* parent);

    // Rebuilds the sections for the session; null is the state before login.
    void configure(const Corlen::Sessions::SessionManagerBase* manager);

    SettingsPageType::Value getType() const { return m_Type; }
    QString getTitle() const;
    QString getIconBase() const;
    QQmlListProperty<SettingsSection> getSections();
    const QList<SettingsSection*>& sections() const { return m_Sections; }
    bool isEmpty() const { return m_Sections.isEmpty(); }

    // The help of the item that has the keyboard focus, else of the page.
    QString getHelpContext() const;
    // The settingsTextId of the object or of its nearest QObject ancestor
    // that has one, else Invalid.
    SettingsItemTextId::Value findFocusItemSettingsTextId(QObject* object) const;
    QString getHelpContextForItem(SettingsItemTextId::Value textId) const;

    bool event(QEvent* event) override;

public slots:
    // Tells the handler whether this page is the shown one now.
    void pageChanged(QObject* page);
    void activateSection(Utils::Settings::SettingsSectionType::Value sectionType,
                         Utils::Settings::SettingsItemTextId::Value itemTextId);

signals:
    void titleChanged(QString title);
    void sectionsChanged();

private slots:
    void sectionItemsChanged();

private:
    SettingsPageType::Value m_Type;
    PageContentProvider* m_ContentProvider = nullptr;
    QList<SettingsSection*> m_Sections;
};

}  // namespace Settings
}  // namespace Utils
