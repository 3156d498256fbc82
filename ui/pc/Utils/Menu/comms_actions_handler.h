#pragma once

#include <QObject>
#include <QPointer>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace Corlen {
namespace Actions {
class Provider;
}
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

namespace Utils {

class MenuActionStore;

// Binds the core-action entries of a communication's menu to the actions
// its provider offers. Least form: it keeps what it was given; completed
// with the section.
class CommsActionsHandler : public QObject {
    Q_OBJECT
public:
    CommsActionsHandler(const Utils::MenuActionStore& store, const Utils::MenuBarLayout& layout,
                        const Corlen::Controllers::CommunicationSession* session,
                        const Corlen::Actions::Provider* provider, QObject* parent);

    const Utils::MenuActionStore& getStore() const { return m_Store; }
    const Utils::MenuBarLayout& getLayout() const { return m_Layout; }
    const Corlen::Controllers::CommunicationSession* getSession() const { return m_Session; }
    const Corlen::Actions::Provider* getProvider() const { return m_Provider; }

private:
    const Utils::MenuActionStore& m_Store;
    Utils::MenuBarLayout m_Layout;
    QPointer<const Corlen::Controllers::CommunicationSession> m_Session;
    QPointer<const Corlen::Actions::Provider> m_Provider;
};

}  // namespace Utils
