#include <QMetaType>

#include "platform/corlen/client.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/utils/location.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/data/message.h"
#include "platform/corlen/teqa/teqa_call_history_controller.h"

namespace {

// Queued connections and signal spies look these types up by name.
void registerCorlenMetaTypes() {
    qRegisterMetaType<Corlen::Settings::SettingsType>("Corlen::Settings::SettingsType");
    qRegisterMetaType<Corlen::Sessions::SessionManagerBase::State>(
        "Corlen::Sessions::SessionManagerBase::State");
    qRegisterMetaType<Corlen::Sessions::SessionManagerBase::Error>(
        "Corlen::Sessions::SessionManagerBase::Error");
    qRegisterMetaType<Corlen::Sessions::SubSession::State>("Corlen::Sessions::SubSession::State");
    qRegisterMetaType<Corlen::Sessions::SessionManagerBase*>(
        "Corlen::Sessions::SessionManagerBase*");
    qRegisterMetaType<Corlen::Utils::Credentials::UserCredentials>(
        "Corlen::Utils::Credentials::UserCredentials");
    qRegisterMetaType<Corlen::Teqa::TeqaErrorInfo>("Corlen::Teqa::TeqaErrorInfo");
    qRegisterMetaType<Corlen::Teqa::TeqaComponent::Error>("Corlen::Teqa::TeqaComponent::Error");
    qRegisterMetaType<TimeLineInfoList>("TimeLineInfoList");
    qRegisterMetaType<Corlen::Data::FTAdapter*>("Corlen::Data::FTAdapter*");
    qRegisterMetaType<Corlen::Data::FTAdapter::RejectReason>(
        "Corlen::Data::FTAdapter::RejectReason");
    qRegisterMetaType<Corlen::Data::FTAdapter::PartialReason>(
        "Corlen::Data::FTAdapter::PartialReason");
    qRegisterMetaType<Corlen::Utils::Location::Info>("Corlen::Utils::Location::Info");
    qRegisterMetaType<Corlen::MediaEngine::Call>("Corlen::MediaEngine::Call");
    qRegisterMetaType<QList<Corlen::Controllers::Search::ContactSearchResult>>(
        "QList<Corlen::Controllers::Search::ContactSearchResult>");
    qRegisterMetaType<Corlen::MediaEngine::IMediaHandlerVideo::Camera>(
        "Corlen::MediaEngine::IMediaHandlerVideo::Camera");
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(registerCorlenMetaTypes)
