/*
 * Shows a yes-or-no question and tells its creator through accepted() when the user agrees. "No"
 * merely closes the window, while "Yes" goes through dialogAccepted, which stores the check box,
 * emits the signal and then closes. The texts are set again whenever the application's language
 * changes.
 */
#include "ui/pc/Dialogs/team_telephony_close_dialog.h"

#include <QEvent>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui_confirm_team_telephony_window_close.h"

OVRA_LOG_SOURCE("ui/pc/Dialogs/team_telephony_close_dialog")

namespace Dialogs {

TeamTelephonyCloseDialog::TeamTelephonyCloseDialog(bool alwaysOnTop, QWidget* parent)
    : Widgets::Window(parent, alwaysOnTop, true),
      m_Ui(std::make_unique<Ui_ConfirmTeamTelephonyWindowClose>()) {
    m_Ui->setupUi(this);
    setCanMaximize(false);
    setResizable(false);
    setTexts();

    PONDREL_CONNECT_CHECK(
        3, connect(m_Ui->yesButton, SIGNAL(clicked()), this, SLOT(dialogAccepted())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->noButton, SIGNAL(clicked()), this, SLOT(close())));
}

// Defined here, where the form's class is complete, as the unique_ptr needs to delete it.
TeamTelephonyCloseDialog::~TeamTelephonyCloseDialog() = default;

void TeamTelephonyCloseDialog::setTexts() {
    m_Ui->label->setText(
        tr("By closing this window, you will no longer be able to receive team call status "
           "updates. To open the window again, go to Preferences > Team Telephony.\n\n"
           "Are you sure you want to close the window?"));
}

void TeamTelephonyCloseDialog::dialogAccepted() {
    // Stored before the signal goes out, so a slot of accepted() already reads the new value.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/closeTeamTelephonyWindow"),
                  m_Ui->alwaysAskCheckBox->isChecked());
    emit accepted();
    close();
}

void TeamTelephonyCloseDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi writes the form's own texts, so setTexts has to follow it for its question
        // to stand.
        m_Ui->retranslateUi(this);
        setTexts();
    }
    Widgets::Window::changeEvent(event);
}

}  // namespace Dialogs
