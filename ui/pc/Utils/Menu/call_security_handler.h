#pragma once

#include <QObject>
#include <QPointer>

class QStringListModel;

namespace Utils {

namespace Menu {
class MenuModel;
}

// The security levels a call can be given, one checkable entry each, the
// level in force checked. The entries are rebuilt only on a reset of the
// levels; other changes of the levels' data move only the check marks.
class CallSecurityHandler : public QObject {
    Q_OBJECT
public:
    CallSecurityHandler(Utils::Menu::MenuModel* menu, QStringListModel* model, QObject* parent);
    ~CallSecurityHandler() override;

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    QStringListModel* getModel() const { return m_Model; }

public slots:
    void onModelChanged();
    void onDataChanged();

private:
    QPointer<Utils::Menu::MenuModel> m_Menu;
    QPointer<QStringListModel> m_Model;
};

}  // namespace Utils
