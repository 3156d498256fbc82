#include "ui/pc/Widgets/input_widget.h"

#include <QEvent>
#include <QPushButton>

#include "ui/pc/Utils/widget_text_editing_adapter.h"
#include "ui_input_widget.h"

namespace Widgets {

InputWidget::InputWidget(const QString& text, bool alwaysOnTop, QWidget* parent)
    : Widgets::Window(parent, alwaysOnTop, true), m_Ui(std::make_unique<Ui_inputWidget>()) {
    m_Ui->setupUi(this);
    // A title bar with a close button only.
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                   Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_Ui->nameEdit->setFocus();
    m_Ui->nameEdit->setText(text);
    m_Ui->nameEdit->selectAll();
    textEdited(text);
    setLayout(m_Ui->verticalLayout);

    connect(m_Ui->nameEdit, SIGNAL(textEdited(const QString&)), this,
            SLOT(textEdited(const QString&)));
    connect(m_Ui->nameEdit, SIGNAL(returnPressed()), this, SLOT(accepted()));
    connect(m_Ui->buttonBox, SIGNAL(accepted()), this, SLOT(accepted()));
    connect(m_Ui->buttonBox, SIGNAL(rejected()), this, SLOT(close()));

    Utils::TextEditingAdapter::createAdapters(this, getCreateTextFieldActionsHandler());
}

InputWidget::~InputWidget() = default;

void InputWidget::setMessage(const QString& message) { m_Ui->nameLabel->setText(message); }

void InputWidget::setMaxLength(int length) {
    const int start = m_Ui->nameEdit->selectionStart();
    const int selected = m_Ui->nameEdit->selectedText().length();
    m_Ui->nameEdit->setMaxLength(length);
    if (start >= 0) m_Ui->nameEdit->setSelection(start, selected);
}

void InputWidget::setOkEnabled(bool enabled) {
    if (enabled == m_OkEnabled) return;
    m_OkEnabled = enabled;
    textEdited(m_Ui->nameEdit->text());
}

void InputWidget::textEdited(const QString& text) {
    if (QPushButton* ok = m_Ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(m_OkEnabled && !text.trimmed().isEmpty());
}

void InputWidget::accepted() {
    const QString text = m_Ui->nameEdit->text().trimmed();
    if (!m_OkEnabled || text.isEmpty()) return;
    emit accepted(text);
    close();
}

GroupNameInput::GroupNameInput(const QString& name, bool alwaysOnTop, QWidget* parent)
    : InputWidget(name, alwaysOnTop, parent), m_NewGroup(name.isNull()) {
    setMaxLength(256);
    setTexts();
}

QString GroupNameInput::getHelpContext() const { return QStringLiteral("addGroup"); }

void GroupNameInput::setTexts() {
    // Set on the window itself: a group-name input has no dock entry.
    setWindowTitle(m_NewGroup ? tr("Add Group") : tr("Edit Group"));
    setMessage(m_NewGroup ? tr("Enter a group name") : tr("Edit group name"));
}

void GroupNameInput::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setTexts();
    InputWidget::changeEvent(event);
}

}  // namespace Widgets
