#include "ui/pc/Utils/blf_contacts_drag_drop_handler.h"

#include <QPushButton>
#include <QSignalMapper>
#include <QStringList>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/dropped_sessions.h"

OVRA_LOG_SOURCE("ui/pc/Utils/blf_contacts_drag_drop_handler")

namespace Utils {

using Corlen::Contacts::IContact;
using Corlen::Controllers::CommunicationSession;

BlfContactsDragDropHandler::BlfContactsDragDropHandler(
    Corlen::Sessions::SessionManagerBase* session, bool transferAllowed,
    Utils::CommunicationSessionUiHelper* sessionTexts, QObject* parent)
    : QObject(parent),
      m_CommsSessionController(session ? session->getCommsSessionController() : nullptr),
      m_ContactsManager(session ? session->contactsManager()
                                : Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>()),
      m_SessionTexts(sessionTexts),
      m_TransferAllowed(transferAllowed) {}

QString BlfContactsDragDropHandler::getCallNumber(IContact* contact) const {
    if (!contact) return QString();
    const QString line = contact->getTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber);
    return line.isEmpty() ? contact->getCallUri() : line;
}

CommunicationSession* BlfContactsDragDropHandler::getSessionByContact(const QString& id) const {
    return sessionOfContactId(m_CommsSessionController, id);
}

bool BlfContactsDragDropHandler::checkSessionAllowed(CommunicationSession* session) const {
    if (!session || !session->getCall()) return false;
    const auto state = session->getCall()->getCallState();
    return state == Corlen::MediaEngine::CallBasePtr::Active ||
           state == Corlen::MediaEngine::CallBasePtr::HeldLocal;
}

bool BlfContactsDragDropHandler::checkDropAllowed(IContact* targetContact, QString id) {
    if (id.contains(QLatin1Char(',')) || !m_TransferAllowed) return false;
    if (getCallNumber(targetContact).isEmpty()) return false;
    return checkSessionAllowed(getSessionByContact(id));
}

void BlfContactsDragDropHandler::handleDrop(IContact* targetContact, QString id) {
    askUserToTransfer(targetContact, id);
}

void BlfContactsDragDropHandler::askUserToTransfer(IContact* targetContact, const QString& id) {
    CommunicationSession* session = getSessionByContact(id);
    if (!checkSessionAllowed(session)) return;
    const QString target = targetContact ? targetContact->getDisplayName() : QString();
    const QString caller = sessionPartyName(m_SessionTexts, session);
    if (target.isEmpty() || caller.isEmpty()) return;

    Dialogs::MessageWindow* question = Dialogs::MessageWindow::asynch_question(
        tr("Transfer"), tr("Do you want to transfer %1 to %2?").arg(caller, target), false,
        QDialogButtonBox::Cancel, false, false, nullptr);
    PONDREL_CONNECT_CHECK(
        3, connect(session->getCall(), SIGNAL(closed()), question, SLOT(close())));
    QPushButton* transfer = question->addButton(tr("Transfer"), QDialogButtonBox::AcceptRole, false);
    auto* mapper = new QSignalMapper(this);
    mapper->setMapping(transfer, QString::number(targetContact->getId()) + QLatin1Char(',') + id);
    PONDREL_CONNECT_CHECK(3, connect(transfer, SIGNAL(clicked()), mapper, SLOT(map())));
    PONDREL_CONNECT_CHECK(3, connect(mapper, SIGNAL(mappedString(const QString&)), this,
                                     SLOT(transferButtonClicked(const QString&))));
    question->setDefaultButton(QDialogButtonBox::Cancel);
}

void BlfContactsDragDropHandler::transferButtonClicked(const QString& targets) {
    const QStringList parts = targets.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() < 2) return;
    CommunicationSession* session = getSessionByContact(parts.at(1));
    if (!session || !m_ContactsManager) return;
    const QString number = getCallNumber(m_ContactsManager->getContactById(parts.at(0).toInt()));
    if (number.isEmpty()) return;
    OVRA_INFO << "Transferring the call of session " << parts.at(1) << " to a monitored line";
    session->transferCall(number);
}

}  // namespace Utils
