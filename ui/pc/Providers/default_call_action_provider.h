#pragma once

#include <QObject>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"

class QMenu;

namespace Providers {

class Factory;

// The session's default call action and its "Dialing Service" menu. Least
// form: the default is a plain call and there is no menu yet; completed with
// the action providers.
class DefaultCallActionProvider : public QObject {
    Q_OBJECT
public:
    explicit DefaultCallActionProvider(QObject* parent = nullptr);
    ~DefaultCallActionProvider() override;

    void initialize(Factory* factory);
    Corlen::Actions::Action::Id getDefaultAction() const { return m_Default; }
    QMenu* getCreateDefaultCallMenu() { return nullptr; }
    Factory* factory() const { return m_Factory; }

public slots:
    void languageChanged() {}

signals:
    void defaultCallActionChanged(Corlen::Actions::Action::Id action);

private:
    Factory* m_Factory = nullptr;
    Corlen::Actions::Action::Id m_Default = Corlen::Actions::Action::Call;
};

}  // namespace Providers
