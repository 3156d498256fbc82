#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace Corlen {
namespace Configuration {
class Config;
}
}  // namespace Corlen

namespace Models {

// The main window's column of view buttons: which exist and in which order
// comes from the configuration, built once. Keeps the last active view and
// stores it under "mainWindow/leftpane" when it is destroyed.
class LeftPaneButtonsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int lastActiveView READ getLastActiveView WRITE setLastActiveView)
public:
    enum LeftPaneButtonType {
        ContactsButton = 0,
        RoomsButton = 1,
        HistoryButton = 2,
        DialpadButton = 3,
        DirectoryButton = 4,
        WebButton = 5,
        SettingsButton = 6,
    };
    Q_ENUM(LeftPaneButtonType)

    enum Roles {
        ButtonTypeRole = Qt::UserRole + 35,
        OrderRole = Qt::UserRole + 90,  // the sort role of the view's proxy
    };

    class LeftPaneButton {
    public:
        LeftPaneButton(LeftPaneButtonType type, int order, const QString& confName)
            : type(type), order(order), confName(confName) {}

        LeftPaneButtonType type;
        int order;
        QString confName;
    };

    LeftPaneButtonsModel(const Corlen::Configuration::Config* config, QObject* parent);
    ~LeftPaneButtonsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int getLastActiveView() const { return m_LastActiveView; }
    void setLastActiveView(int view) { m_LastActiveView = view; }

    Q_INVOKABLE QString getToolTip(Models::LeftPaneButtonsModel::LeftPaneButtonType button) const;
    Q_INVOKABLE QString getConfDefaultButtonAsString() const;
    Q_INVOKABLE int confNameToButtonType(const QString& configName) const;

    QString buttonTypeToConfName(LeftPaneButtonType type) const;
    static QString getIconPathBase(LeftPaneButtonType type);
    bool getButtonExistsInConfig(const QString& configName) const;
    // The view to start in: the stored one, unless it has no button here.
    QString getDefaultButtonAsString() const;
    void activateLastView();
    void loadOrderFromConfig(const Corlen::Configuration::Config* config);

private:
    bool projectRoomsEnabled() const;

    QList<LeftPaneButton> m_Buttons;
    int m_LastActiveView = ContactsButton;
    const Corlen::Configuration::Config* m_Config;
};

bool less(const LeftPaneButtonsModel::LeftPaneButton& first,
          const LeftPaneButtonsModel::LeftPaneButton& second);

}  // namespace Models
