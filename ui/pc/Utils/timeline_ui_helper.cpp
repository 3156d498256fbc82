#include "ui/pc/Utils/timeline_ui_helper.h"

#include "ui/pc/Dialogs/message_window.h"

namespace Utils {
namespace {

constexpr unsigned kBoxDelayMs = 1000;

}  // namespace

void TimelineUiHelper::showVoicemailDeleteErrorDialog(bool alwaysOnTop) {
    showOnce(m_DeleteErrorBox,
             tr("Action failed",
                "ERROR TITLE for Unable to delete selected message(s). Please try again later or "
                "contact your administrator."),
             tr("Unable to delete selected message(s). Please try again later or contact your "
                "administrator.",
                "ERROR DESCRIPTION Unable to delete selected message(s). Please try again later "
                "or contact your administrator."),
             alwaysOnTop);
}

void TimelineUiHelper::showVoicemailStatusSetErrorDialog(bool alwaysOnTop) {
    showOnce(m_StatusSetErrorBox,
             tr("Action failed",
                "ERROR TITLE for Unable to set selected state for message(s). Please try again "
                "later or contact your administrator."),
             tr("Unable to set selected state for message(s). Please try again later or contact "
                "your administrator.",
                "ERROR DESCRIPTION Unable to set selected state for message(s). Please try again "
                "later or contact your administrator."),
             alwaysOnTop);
}

void TimelineUiHelper::showOnce(QPointer<Dialogs::MessageWindow>& last, const QString& title,
                                const QString& text, bool alwaysOnTop) {
    if (last) {
        if (last->isVisible()) last->showAndActivate();
        return;
    }
    last = Dialogs::MessageWindow::asynch_information(title, text, alwaysOnTop, kBoxDelayMs,
                                                      QDialogButtonBox::Ok);
}

}  // namespace Utils
