#pragma once

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"

namespace Utils {
class CommunicationSessionUiHelper;
}

namespace Providers {

// The signed-in session's providers and helpers. Least form; completed with
// the provider framework.
class Factory : public Corlen::Actions::ActionsProviderFactory {
    Q_OBJECT
public:
    explicit Factory(QObject* parent = nullptr);
    ~Factory() override;

    Utils::CommunicationSessionUiHelper* getCommsSessionUiHelper() const {
        return m_CommsSessionUiHelper;
    }

private:
    Utils::CommunicationSessionUiHelper* m_CommsSessionUiHelper;
};

}  // namespace Providers
