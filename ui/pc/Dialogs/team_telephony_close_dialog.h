#pragma once

#include <memory>

#include "ui/pc/Widgets/window.h"

class Ui_ConfirmTeamTelephonyWindowClose;

namespace Dialogs {

// Asks before the team telephony window closes. Only "Yes" stores the
// always-ask box, under "settings/closeTeamTelephonyWindow".
class TeamTelephonyCloseDialog : public Widgets::Window {
    Q_OBJECT
public:
    explicit TeamTelephonyCloseDialog(bool alwaysOnTop, QWidget* parent = nullptr);
    ~TeamTelephonyCloseDialog() override;

signals:
    void accepted();

public slots:
    void dialogAccepted();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setTexts();

    std::unique_ptr<Ui_ConfirmTeamTelephonyWindowClose> m_Ui;
};

}  // namespace Dialogs
