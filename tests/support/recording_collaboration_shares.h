#pragma once

#include <QList>

#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/utils/credentials/credentials.h"

namespace TestSupport {

// The collaboration shares' controller keeping the credential updates it
// was given, in order.
class RecordingCollaborationShares : public Corlen::Meshtide::MeshtideControllerNew {
public:
    using MeshtideControllerNew::MeshtideControllerNew;

    struct CredentialUpdate {
        Corlen::Utils::Credentials::UserCredentials record;
        Corlen::Utils::Credentials::CredentialsData previous;
        Corlen::Utils::Credentials::Type type;
    };

    void updateCredentials(const Corlen::Utils::Credentials::UserCredentials& record,
                           const Corlen::Utils::Credentials::CredentialsData& previous,
                           Corlen::Utils::Credentials::Type type) override {
        m_Updates.append({record, previous, type});
    }
    QList<CredentialUpdate> credentialUpdates() const { return m_Updates; }

private:
    QList<CredentialUpdate> m_Updates;
};

}  // namespace TestSupport
