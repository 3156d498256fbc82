#pragma once

#include <QModelIndex>
#include <QPointer>

#include "ui/pc/Utils/Settings/page_content_provider.h"

class QAbstractItemModel;

namespace Corlen {
namespace ApiProvider {
class Controller;
class ConnectorData;
}  // namespace ApiProvider
}  // namespace Corlen

namespace Utils {
namespace Settings {

// The Extensions page: the Outlook integration switches, the rules for
// extensions that connect to the client, and the installed extensions
// (connectors) of the API provider, each accepted or rejected by a switch.
class ExtensionsPageHandler : public PageContentProvider {
    Q_OBJECT
public:
    ExtensionsPageHandler(QObject* apiController, QObject* parent);
    ~ExtensionsPageHandler() override;

    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value section,
                                           const Corlen::Sessions::SessionManagerBase* manager,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;

    // The connector an item shows, or null.
    Corlen::ApiProvider::ConnectorData* getConnectorFromItem(const SettingsItem& item) const;

private slots:
    void allow3rdPartyApplicationsToConnectClient(bool allow);
    void alwaysAcceptExtensionChanged(bool on);
    void alwaysDeclineExtensionChanged(bool on);
    void extensionEnabledChanged(bool enabled);
    void connectorChanged();
    void extensionsAdded(const QModelIndex& parent, int first, int last);

private:
    QList<SettingsItem*> contactsAndCalendarsContent(const Corlen::Sessions::SessionManagerBase* manager,
                                                     QObject* parent);
    QList<SettingsItem*> extensionSettingsContent(const Corlen::Sessions::SessionManagerBase* manager,
                                                  QObject* parent);
    QList<SettingsItem*> manageExtensionsContent(QObject* parent);
    // One entry: the connector's switch with its four detail labels.
    void addConnectorEntry(Corlen::ApiProvider::ConnectorData* connector);
    QString connectorText(SettingsItemTextId::Value id, const Corlen::ApiProvider::ConnectorData& connector) const;

    QPointer<Corlen::ApiProvider::Controller> m_ApiController;
    QPointer<QAbstractItemModel> m_ConnectorModel;
    QPointer<SettingsItem> m_ConnectorsItem;
};

}  // namespace Settings
}  // namespace Utils
