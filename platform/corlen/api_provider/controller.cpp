#include "platform/corlen/api_provider/controller.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>

namespace Corlen {
namespace ApiProvider {
namespace {

// No connectors are known here unless a test provides their models.
QHash<int, QPointer<QAbstractItemModel>>& providedModels() {
    static QHash<int, QPointer<QAbstractItemModel>> models;
    return models;
}

}  // namespace

bool Controller::Initialize(Utils::SharedPointer<Contacts::Contacts>,
                            Sessions::SessionManagerBase* session,
                            const Configuration::Config*) {
    return session != nullptr;
}

void Controller::Uninitialize() {}

QAbstractItemModel* Controller::getModel(int kind) const { return providedModels().value(kind); }

void Controller::provideModel(int kind, QAbstractItemModel* model) {
    if (model)
        providedModels().insert(kind, model);
    else
        providedModels().remove(kind);
}

}  // namespace ApiProvider
}  // namespace Corlen
