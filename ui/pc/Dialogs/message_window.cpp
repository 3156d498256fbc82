#include "ui/pc/Dialogs/message_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// The box's inner dialog: the text, the "Never ask again" check box and a
// centred row of buttons.
struct Ui_messageWindowDialog {
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout_3;
    QLabel* icon;
    QVBoxLayout* verticalLayout_2;
    QLabel* messageText;
    QHBoxLayout* horizontalLayout_2;
    QCheckBox* newerAskAgain;
    QSpacerItem* horizontalSpacer_3;
    QHBoxLayout* horizontalLayout;
    QSpacerItem* horizontalSpacer;
    QDialogButtonBox* buttonBox;
    QSpacerItem* horizontalSpacer_2;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("messageWindowDialog"));
        dialog->resize(179, 97);
        dialog->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        dialog->setMaximumSize(500, 16777215);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setSpacing(12);
        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setSpacing(2);
        icon = new QLabel(dialog);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        icon->setTextInteractionFlags(Qt::NoTextInteraction);
        horizontalLayout_3->addWidget(icon);
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setSpacing(3);
        const int margin = dialog->style()->pixelMetric(QStyle::PM_LayoutTopMargin);
        verticalLayout_2->setContentsMargins(0, margin, margin, margin);
        messageText = new QLabel(dialog);
        messageText->setObjectName(QStringLiteral("messageText"));
        messageText->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        messageText->setTextFormat(Qt::PlainText);
        messageText->setScaledContents(false);
        messageText->setWordWrap(true);
        messageText->setIndent(9);
        messageText->setTextInteractionFlags(Qt::NoTextInteraction);
        verticalLayout_2->addWidget(messageText);
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(9, 9, margin, margin);
        newerAskAgain = new QCheckBox(dialog);
        newerAskAgain->setObjectName(QStringLiteral("newerAskAgain"));
        newerAskAgain->setText(QStringLiteral("CheckBox"));
        horizontalLayout_2->addWidget(newerAskAgain);
        verticalLayout_2->addLayout(horizontalLayout_2);
        horizontalLayout_3->addLayout(verticalLayout_2);
        horizontalSpacer_3 = new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
        horizontalLayout_3->addItem(horizontalSpacer_3);
        verticalLayout->addLayout(horizontalLayout_3);
        horizontalLayout = new QHBoxLayout();
        horizontalSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setStandardButtons(QDialogButtonBox::Ok);
        buttonBox->setCenterButtons(true);
        horizontalLayout->addWidget(buttonBox);
        horizontalSpacer_2 = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer_2);
        verticalLayout->addLayout(horizontalLayout);
        verticalLayout->setStretch(0, 1);
    }
};

namespace Dialogs {


namespace {

struct ButtonText {
    QDialogButtonBox::StandardButton button;
    const char* text;
};

const ButtonText kButtonTexts[] = {
    {QDialogButtonBox::Ok, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "OK")},
    {QDialogButtonBox::Open, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Open")},
    {QDialogButtonBox::Save, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Save")},
    {QDialogButtonBox::Cancel, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Cancel")},
    {QDialogButtonBox::Close, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Close")},
    {QDialogButtonBox::Discard, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Discard")},
    {QDialogButtonBox::Apply, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Apply")},
    {QDialogButtonBox::Reset, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Reset")},
    {QDialogButtonBox::RestoreDefaults,
     QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Restore Defaults")},
    {QDialogButtonBox::Help, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Help")},
    {QDialogButtonBox::SaveAll, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Save All")},
    {QDialogButtonBox::Yes, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Yes")},
    {QDialogButtonBox::YesToAll, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Yes to All")},
    {QDialogButtonBox::No, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "No")},
    {QDialogButtonBox::NoToAll, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "No to All")},
    {QDialogButtonBox::Abort, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Abort")},
    {QDialogButtonBox::Retry, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Retry")},
    {QDialogButtonBox::Ignore, QT_TRANSLATE_NOOP("Dialogs::MessageWindow", "Ignore")},
};

// What a modal box closed without an answer counts as.
const QDialogButtonBox::StandardButton kEscapeOrder[] = {
    QDialogButtonBox::Cancel, QDialogButtonBox::Ignore, QDialogButtonBox::No,
    QDialogButtonBox::Ok,     QDialogButtonBox::Close,  QDialogButtonBox::Abort,
    QDialogButtonBox::NoToAll, QDialogButtonBox::Discard,
};

}  // namespace

MessageWindow::MessageWindow(QWidget* parent, const QString& title, const QString& text,
                             bool recordButtons, QStyle::StandardPixmap icon,
                             QDialogButtonBox::StandardButtons buttons, bool alwaysOnTop,
                             bool showNeverAskAgain, bool modal)
    : PopupWindow(alwaysOnTop, parent),
      m_Ui(std::make_unique<Ui_messageWindowDialog>()),
      m_Dialog(new QDialog()),
      m_Modal(modal),
      m_RecordButtons(recordButtons),
      m_Icon(icon) {
    setCanMinimize(false);
    setCanMaximize(false);
    if (modal) setWindowModality(Qt::ApplicationModal);

    m_Ui->setupUi(m_Dialog);
    m_Ui->messageText->setText(text);
    m_Dialog->setMinimumSize(350, 0);
    m_Ui->buttonBox->setStandardButtons(buttons);

    m_Ui->newerAskAgain->setVisible(showNeverAskAgain);
    m_Ui->newerAskAgain->setChecked(false);
    m_Ui->newerAskAgain->setText(tr("Never ask again"));

    if (QPushButton* no = m_Ui->buttonBox->button(QDialogButtonBox::No))
        no->setObjectName(QStringLiteral("noButton"));
    if (QPushButton* cancel = m_Ui->buttonBox->button(QDialogButtonBox::Cancel))
        cancel->setObjectName(QStringLiteral("cancelButton"));

    setTitle(title);
    setContents(m_Dialog, 0);
    setResizable(false);

    connect(m_Ui->buttonBox, SIGNAL(accepted()), m_Dialog, SLOT(accept()));
    connect(m_Ui->buttonBox, SIGNAL(rejected()), m_Dialog, SLOT(reject()));
    connect(m_Dialog, SIGNAL(accepted()), this, SLOT(dialogAccepted()));
    connect(m_Dialog, SIGNAL(rejected()), this, SLOT(dialogRejected()));
    connect(m_Dialog, SIGNAL(accepted()), this, SLOT(close()));
    connect(m_Dialog, SIGNAL(rejected()), this, SLOT(close()));
    if (recordButtons)
        connect(m_Ui->buttonBox, SIGNAL(clicked(QAbstractButton*)), this,
                SLOT(clicked(QAbstractButton*)));
    connect(m_Ui->newerAskAgain, SIGNAL(stateChanged(int)), this,
            SLOT(newerAskAgainStateChanged(int)));

    adjustSize();
    checkButtonsTranslation();
}

MessageWindow::~MessageWindow() {
    delete m_Dialog;
}

int MessageWindow::exec(MessageWindow* box, QDialogButtonBox::StandardButton* clicked) {
    // The box may be gone by the time the nested loop returns (it deletes
    // itself once closed; one answered while an inner box still waits is
    // deleted as soon as the inner loop ends), so the answer is caught as it
    // is given: the button is recorded before the box reports its close.
    int result = 0;
    QDialogButtonBox::StandardButton pressed = QDialogButtonBox::NoButton;
    QObject scope;
    connect(box->m_Dialog, &QDialog::finished, &scope, [&result](int code) { result = code; });
    connect(box, &MessageWindow::closed, &scope, [&pressed, box] { pressed = box->m_Pressed; });
    const QPointer<MessageWindow> alive(box);
    box->m_Dialog->exec();
    if (alive && box->m_Pressed != QDialogButtonBox::NoButton) pressed = box->m_Pressed;
    if (clicked) *clicked = pressed;
    return result == QDialog::Accepted ? 1 : 0;
}

int MessageWindow::synch_critical(const QString& title, const QString& text, bool alwaysOnTop,
                                  QDialogButtonBox::StandardButtons buttons,
                                  QDialogButtonBox::StandardButton* clicked, QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, true, QStyle::SP_MessageBoxCritical,
                                  buttons, alwaysOnTop, false, false);
    box->show();
    return exec(box, clicked);
}

int MessageWindow::synch_warning(const QString& title, const QString& text, bool alwaysOnTop,
                                 QDialogButtonBox::StandardButtons buttons,
                                 QDialogButtonBox::StandardButton* clicked, QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, true, QStyle::SP_MessageBoxWarning,
                                  buttons, alwaysOnTop, false, false);
    box->show();
    return exec(box, clicked);
}

int MessageWindow::synch_information(const QString& title, const QString& text, bool alwaysOnTop,
                                     QDialogButtonBox::StandardButtons buttons,
                                     QDialogButtonBox::StandardButton* clicked,
                                     bool showNeverAskAgain, bool modal, QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, true, QStyle::SP_MessageBoxInformation,
                                  buttons, alwaysOnTop, showNeverAskAgain, modal);
    box->show();
    return exec(box, clicked);
}

int MessageWindow::synch_question(const QString& title, const QString& text, bool modal,
                                  bool alwaysOnTop, QDialogButtonBox::StandardButtons buttons,
                                  QDialogButtonBox::StandardButton* clicked,
                                  QDialogButtonBox::StandardButton defaultButton,
                                  QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, true, QStyle::SP_MessageBoxQuestion,
                                  buttons, alwaysOnTop, false, modal);
    box->show();
    box->raise();
    box->activateWindow();
    box->setDefaultButton(defaultButton);
    return exec(box, clicked);
}

int MessageWindow::information(const QString& title, const QString& text, int timeoutMs,
                               bool alwaysOnTop, QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, true, QStyle::SP_MessageBoxInformation,
                                  QDialogButtonBox::Ok, alwaysOnTop, false, false);
    box->show();
    box->startCloseTimer(timeoutMs);
    return exec(box, nullptr);
}

MessageWindow* MessageWindow::asynch_critical(const QString& title, const QString& text,
                                              bool alwaysOnTop,
                                              QDialogButtonBox::StandardButtons buttons,
                                              QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, false, QStyle::SP_MessageBoxCritical,
                                  buttons, alwaysOnTop, false, false);
    box->showAndActivate();
    return box;
}

MessageWindow* MessageWindow::asynch_warning(const QString& title, const QString& text,
                                             bool alwaysOnTop,
                                             QDialogButtonBox::StandardButtons buttons,
                                             QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, false, QStyle::SP_MessageBoxWarning,
                                  buttons, alwaysOnTop, false, false);
    box->showAndActivate();
    return box;
}

MessageWindow* MessageWindow::asynch_information(const QString& title, const QString& text,
                                                 bool alwaysOnTop, unsigned delayMs,
                                                 QDialogButtonBox::StandardButtons buttons,
                                                 bool showNeverAskAgain, QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, false, QStyle::SP_MessageBoxInformation,
                                  buttons, alwaysOnTop, showNeverAskAgain, false);
    QTimer::singleShot(static_cast<int>(qMin<unsigned>(delayMs, INT_MAX)), box,
                       SLOT(showAndActivate()));
    return box;
}

MessageWindow* MessageWindow::asynch_question(const QString& title, const QString& text,
                                              bool alwaysOnTop,
                                              QDialogButtonBox::StandardButtons buttons,
                                              bool showNeverAskAgain, bool modal,
                                              QWidget* parent) {
    auto* box = new MessageWindow(parent, title, text, false, QStyle::SP_MessageBoxQuestion,
                                  buttons, alwaysOnTop, showNeverAskAgain, modal);
    box->showAndActivate();
    return box;
}

void MessageWindow::setText(const QString& text) { m_Ui->messageText->setText(text); }

bool MessageWindow::setDefaultButton(QDialogButtonBox::StandardButton button) {
    QPushButton* target = m_Ui->buttonBox->button(button);
    if (!target) return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

QPushButton* MessageWindow::addButton(const QString& text, QDialogButtonBox::ButtonRole role,
                                      bool isDefault) {
    QPushButton* button = m_Ui->buttonBox->addButton(text, role);
    button->setDefault(isDefault);
    if (isDefault) button->setFocus(Qt::OtherFocusReason);
    return button;
}

void MessageWindow::setModal(bool on, Qt::WindowModality modality) {
    setWindowModality(on ? modality : Qt::NonModal);
}

void MessageWindow::startCloseTimer(int ms) {
    QTimer::singleShot(ms, this, SLOT(closeMessage()));
}

void MessageWindow::emitMessageAccepted() {
    m_Answered = true;
    emit messageAccepted(false);
    close();
}

void MessageWindow::setVisible(bool visible) {
    PopupWindow::setVisible(visible);
    if (visible) move(pos());
}

void MessageWindow::clicked(QAbstractButton* button) {
    m_Answered = true;
    m_Pressed = m_Ui->buttonBox->standardButton(button);
}

void MessageWindow::closeMessage() { close(); }

void MessageWindow::newerAskAgainStateChanged(int state) {
    m_NeverAskAgain = state == Qt::Checked;
}

void MessageWindow::dialogRejected() {
    m_Answered = true;
    emit messageRejected(m_NeverAskAgain);
    emit accepted(false, m_NeverAskAgain);
}

void MessageWindow::dialogAccepted() {
    m_Answered = true;
    emit messageAccepted(m_NeverAskAgain);
    emit accepted(true, m_NeverAskAgain);
}

void MessageWindow::closeEvent(QCloseEvent* event) {
    if (!m_Answered) {
        m_Answered = true;
        if (!m_Modal) {
            emit messageRejected(m_NeverAskAgain);
            emit accepted(false, m_NeverAskAgain);
        } else if (m_RecordButtons) {
            for (QDialogButtonBox::StandardButton button : kEscapeOrder) {
                if (m_Ui->buttonBox->button(button)) {
                    m_Pressed = button;
                    break;
                }
            }
        }
    }
    emit closed();
    // A blocking call still waiting on the inner dialog ends unanswered.
    if (m_Dialog->isVisible()) {
        m_Dialog->setResult(QDialog::Rejected);
        m_Dialog->hide();
    }
    PopupWindow::closeEvent(event);
}

void MessageWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_Ui->newerAskAgain->setText(tr("Never ask again"));
        // The button box puts Qt's own texts back when the event reaches
        // it, after this handler; ours go on again after that.
        QMetaObject::invokeMethod(this, [this] { checkButtonsTranslation(); },
                                  Qt::QueuedConnection);
    }
    PopupWindow::changeEvent(event);
}

void MessageWindow::checkButtonsTranslation() {
    for (const ButtonText& entry : kButtonTexts)
        if (QPushButton* button = m_Ui->buttonBox->button(entry.button))
            button->setText(tr(entry.text));
}

}  // namespace Dialogs
