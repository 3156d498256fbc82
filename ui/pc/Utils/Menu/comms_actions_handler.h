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

// Keeps the core-action entries of a communication's menu bound to the
// actions its provider offers now: on each change of the communication
// every entry is bound afresh, shown and enabled only while its action is
// offered, and choosing it triggers the action on a later turn.
class CommsActionsHandler : public QObject {
    Q_OBJECT
public:
    CommsActionsHandler(const Utils::MenuActionStore& store, const Utils::MenuBarLayout& layout,
                        const Corlen::Controllers::CommunicationSession* session,
                        const Corlen::Actions::Provider* provider, QObject* parent);
    ~CommsActionsHandler() override;

    const Utils::MenuActionStore& getStore() const { return m_Store; }
    const Utils::MenuBarLayout& getLayout() const { return m_Layout; }
    const Corlen::Actions::Provider* getProvider() const { return m_ActionsProvider; }

public slots:
    void onCheckActions();

private:
    const Utils::MenuActionStore& m_Store;
    Utils::MenuBarLayout m_Layout;
    QPointer<const Corlen::Actions::Provider> m_ActionsProvider;
};

}  // namespace Utils
