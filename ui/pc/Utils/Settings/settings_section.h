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
class SettingsItem;

// One section of a preferences page: a header and the top-level items its
// page handler builds for it.
class SettingsSection : public QObject {
    Q_OBJECT
    Q_PROPERTY(Utils::Settings::SettingsSectionType::Value type READ getType CONSTANT)
    Q_PROPERTY(QString header READ getHeader NOTIFY headerChanged)
    Q_PROPERTY(QQmlListProperty<Utils::Settings::SettingsItem> items READ getItems
                   NOTIFY itemsChanged)

public:
    SettingsSection(SettingsSectionType::Value type, QObject* parent);

    // Asks the handler anew for the section's items.
    void configure(PageContentProvider* provider,
                   const Corlen::Sessions::SessionManagerBase* manager);

    SettingsSectionType::Value getType() const { return m_Type; }
    QString getHeader() const;
    QQmlListProperty<SettingsItem> getItems();
    const QList<SettingsItem*>& items() const { return m_Items; }
    bool isEmpty() const { return m_Items.isEmpty(); }

    // Announces activated() 10 ms later and lets that announcement reach,
    // once, the first item with the text id (searched depth first).
    void activate(SettingsItemTextId::Value itemTextId);
    // Searches the children of item for the text id and links the first
    // match; true when found.
    bool activateChildItem(SettingsItem* item, SettingsItemTextId::Value itemTextId);

    bool event(QEvent* event) override;

signals:
    void activated();
    void itemsChanged();
    void headerChanged(QString header);

private slots:
    void removeItemFromList(QObject* item);

private:
    void linkActivation(SettingsItem* item);

    SettingsSectionType::Value m_Type;
    QList<SettingsItem*> m_Items;
};

}  // namespace Settings
}  // namespace Utils
