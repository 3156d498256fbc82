#pragma once

#include <QObject>
#include <QPointer>

class QStringListModel;

namespace Utils {

namespace Menu {
class MenuModel;
}

// The security levels a call can be given, one checkable entry each. Least
// form: it keeps what it was given; completed with the section.
class CallSecurityHandler : public QObject {
    Q_OBJECT
public:
    CallSecurityHandler(Utils::Menu::MenuModel* menu, QStringListModel* model, QObject* parent);

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    QStringListModel* getModel() const { return m_Model; }

private:
    QPointer<Utils::Menu::MenuModel> m_Menu;
    QPointer<QStringListModel> m_Model;
};

}  // namespace Utils
