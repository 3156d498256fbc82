/*
 * Loads the server's form into the widgets when a room is edited, keeps the buttons in step with
 * the typed name and the session state, and writes the choices back into m_Form on acceptance. The
 * constructor connects the widgets before it calls loadForm(), so a loaded value can already run a
 * slot. Create, Save and Return end in accepted(), which emits the filled form and closes the
 * window. A close without acceptance is reported as a cancellation by closeEvent(), which tells
 * the two apart by m_Accepted.
 */
#include "ui/pc/Dialogs/configure_room.h"

#include <QCloseEvent>
#include <QRegExpValidator>
#include <QShortcut>

#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/Chat/room_members_model.h"
#include "ui/pc/Utils/widget_text_editing_adapter.h"
#include "ui_configure_room_dialog.h"

namespace Dialogs {

namespace {

// Each "|" inside the brackets is a member of the set, like the five
// control characters.
const char kNameCleaner[] = "[\f|\n|\r|\t|\v]";
// The + asks for at least one character, so an empty name is not acceptable either.
const char kValidName[] = "^[^\f|\n|\r|\t|\v]+$";

const char kPublicRoom[] = "muc#roomconfig_publicroom";
const char kPersistentRoom[] = "muc#roomconfig_persistentroom";
const char kPasswordProtected[] = "muc#roomconfig_passwordprotectedroom";
const char kMembersOnly[] = "muc#roomconfig_membersonly";
const char kMaxHistoryFetch[] = "muc#maxhistoryfetch";
// prosody names the room's history length so.
const char kHistoryLength[] = "muc#roomconfig_historylength";
// The length a room with history keeps when neither the configuration nor
// the server's form names one.
const int kDefaultHistoryLength = 20;

// Loading and submitting both ask here, so a form is handled alike whichever of the two names it
// uses.
bool isHistoryKey(const QString& key) {
    return key == QLatin1String(kMaxHistoryFetch) || key == QLatin1String(kHistoryLength);
}
const char kRoomName[] = "muc#roomconfig_roomname";

}  // namespace

ConfigureRoom::ConfigureRoom(const QString& roomJid, const QXmppDataForm& form, bool create,
                             int historyLength,
                             Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             QWidget* parent)
    : Widgets::Window(parent, false, true),
      m_RoomJid(roomJid),
      m_Form(form),
      m_CreateMode(create),
      m_HistoryLength(historyLength),
      m_NameCleaner(QString::fromLatin1(kNameCleaner)),
      m_NameValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kValidName)), this)),
      m_Members(nullptr),
      m_Ui(std::make_unique<Ui_ConfigureRoomDialog>()) {
    m_Ui->setupUi(this);
    setCanMaximize(false);
    setResizable(false);
    setTexts();

    m_Members = new Models::Chat::RoomMembersModel(contacts, this);
    m_Ui->membersList->setModel(m_Members);
    m_Ui->membersWidget->setContentsMargins(0, 0, 0, 0);

    connect(m_Ui->createButton, SIGNAL(clicked()), this, SLOT(accepted()));
    connect(m_Ui->editButton, SIGNAL(clicked()), this, SLOT(accepted()));
    connect(m_Ui->cancelButton, SIGNAL(clicked()), this, SLOT(close()));
    // As in a dialog: Return in the name presses Create (or Save), Escape
    // closes the form.
    connect(m_Ui->nameEdit, &QLineEdit::returnPressed, this, [this] {
        QPushButton* button = m_CreateMode ? m_Ui->createButton : m_Ui->editButton;
        if (button->isEnabled()) button->click();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_Ui->removeButton, SIGNAL(clicked()), this, SLOT(removeClicked()));
    // Connected before loadForm(), so checking the private button there also runs
    // privateStatusChanged().
    connect(m_Ui->privateRoomButton, SIGNAL(toggled(bool)), this,
            SLOT(privateStatusChanged(bool)));

    if (m_CreateMode) {
        m_Ui->editButton->hide();
        m_Ui->enableHistory->setChecked(true);
        m_Ui->membersWidget->hide();
        // The members area is hidden by now, so the size hint leaves out its room.
        resize(m_Ui->mainLayout->sizeHint());
    } else {
        m_Ui->createButton->hide();
        loadForm();
    }

    // loadForm() fills the name with setText(), which emits no textEdited, so the first check is
    // made by hand. It also keeps Create disabled while a new room has no name.
    enableCreateIfValidName();
    connect(m_Ui->nameEdit, SIGNAL(textEdited(const QString&)), this,
            SLOT(enableCreateIfValidName()));

    Utils::TextEditingAdapter::createAdapters(this, getCreateTextFieldActionsHandler());
}

// Defined here, where Ui_ConfigureRoomDialog is complete, because the unique_ptr has to delete it.
ConfigureRoom::~ConfigureRoom() = default;

QString ConfigureRoom::getHelpContext() const {
    return m_CreateMode ? QStringLiteral("createRoom") : QStringLiteral("editRoom");
}

void ConfigureRoom::setTexts() {
    if (m_HistoryLength > 0)
        m_Ui->enableHistory->setToolTip(
            tr("If you enable the history anyone joining this room will see the last %1 messages "
               "sent")
                .arg(m_HistoryLength));
    setTitle(m_CreateMode ? tr("Create Room") : tr("Edit Room"));
}

// Fields without a control here are passed over and stay in m_Form. A history length of 0, a
// negative one or a text that is no number leaves the history box unchecked.
void ConfigureRoom::loadForm() {
    for (const QXmppDataForm::Field& field : m_Form.fields()) {
        const QString key = field.key();
        if (key == QLatin1String(kMembersOnly)) {
            if (field.value().toBool())
                m_Ui->privateRoomButton->setChecked(true);
            else
                m_Ui->publicRoomButton->setChecked(true);
        } else if (isHistoryKey(key)) {
            m_Ui->enableHistory->setChecked(field.value().toInt() > 0);
        } else if (key == QLatin1String(kRoomName)) {
            m_Ui->nameEdit->setText(field.value().toString());
        }
    }
}

void ConfigureRoom::updateMemberList(const QStringList& jids) { m_Members->addMembers(jids); }

// Puts one space in place of each forbidden character: "a|b" becomes "a b". The length stays the
// same, so the old cursor position still fits. setText() emits no textEdited, so the slot does not
// call itself. The check runs on the trimmed name, the form in which accepted() submits it, so a
// name of spaces counts as empty.
void ConfigureRoom::enableCreateIfValidName() {
    const QString typed = m_Ui->nameEdit->text();
    QString cleaned = typed;
    cleaned.replace(m_NameCleaner, QStringLiteral(" "));
    if (cleaned != typed) {
        const int cursor = m_Ui->nameEdit->cursorPosition();
        m_Ui->nameEdit->setText(cleaned);
        m_Ui->nameEdit->setCursorPosition(cursor);
    }
    QString trimmed = cleaned.trimmed();
    int position = 0;
    // validate() takes both arguments by non-const reference, so they have to be variables.
    const bool valid = m_NameValidator->validate(trimmed, position) == QValidator::Acceptable;
    m_Ui->createButton->setEnabled(valid && m_Connected);
    m_Ui->editButton->setEnabled(valid);
}

void ConfigureRoom::accepted() {
    // Set before close(), or closeEvent() would report a cancellation as well.
    m_Accepted = true;
    bool wasMembersOnly = false;
    const bool isPrivate = m_Ui->privateRoomButton->isChecked();
    for (QXmppDataForm::Field& field : m_Form.fields()) {
        const QString key = field.key();
        // Set in both modes, whatever the form held. The private choice is carried by the
        // members-only field instead.
        if (key == QLatin1String(kPublicRoom) || key == QLatin1String(kPersistentRoom)) {
            field.setValue(true);
        } else if (key == QLatin1String(kPasswordProtected)) {
            // An edited room keeps its password protection: no control here
            // offers to change it.
            if (m_CreateMode) field.setValue(false);
        } else if (key == QLatin1String(kMembersOnly)) {
            // Read before the new value overwrites it: the notice below depends on the change.
            wasMembersOnly = field.value().toBool();
            field.setValue(isPrivate);
        } else if (isHistoryKey(key)) {
            // A checked box never writes 0, which would turn the history off.
            int length = m_HistoryLength > 0 ? m_HistoryLength : field.value().toInt();
            // With m_HistoryLength 0, a checked box keeps a field's 50 but turns a field's 0 into
            // 20; an unchecked box writes 0.
            if (length <= 0) length = kDefaultHistoryLength;
            field.setValue(m_Ui->enableHistory->isChecked() ? length : 0);
        } else if (key == QLatin1String(kRoomName)) {
            field.setValue(m_Ui->nameEdit->text().trimmed());
        }
    }
    // A form of this type is the answer to the one the server sent to be filled in.
    m_Form.setType(QXmppDataForm::Submit);
    emit roomConfigAccepted(m_RoomJid, m_Form, m_CreateMode);
    if (!m_CreateMode && !wasMembersOnly && isPrivate)
        MessageWindow::asynch_information(
            tr("Room Changed to Private Room"),
            tr("Chat room changed to private room, re-invite members to chat room."), false, 0,
            QDialogButtonBox::Ok, false, nullptr);
    close();
}

// The selected addresses are read and emitted before the model drops their rows. This happens at
// once, without waiting for Save.
void ConfigureRoom::removeClicked() {
    emit removeParticipants(m_RoomJid, m_Members->getSelectedJids());
    m_Members->removeSelectedItems();
}

// Taking the model off the view empties the list for a public room, while m_Members keeps its
// entries for a switch back to private.
void ConfigureRoom::privateStatusChanged(bool isPrivate) {
    if (m_CreateMode) return;
    m_Ui->membersWidget->setEnabled(isPrivate);
    m_Ui->membersList->setModel(isPrivate ? m_Members : nullptr);
}

// A state other than Connected counts as offline and blocks Create.
void ConfigureRoom::onXmppSessionStateChanged(const Corlen::Sessions::SubSession*,
                                              Corlen::Sessions::SubSession::State state) {
    if (state == Corlen::Sessions::SubSession::Connected)
        enableCreate();
    else
        disableCreate();
}

// Goes through the name check, so a returning connection does not enable Create for an invalid
// name.
void ConfigureRoom::enableCreate() {
    m_Connected = true;
    enableCreateIfValidName();
}

// The flag has to be kept too, or the next typed character would enable Create again.
void ConfigureRoom::disableCreate() {
    m_Connected = false;
    m_Ui->createButton->setEnabled(false);
}

void ConfigureRoom::closeEvent(QCloseEvent* event) {
    if (!m_Accepted) emit roomConfigCanceled(m_RoomJid);
    Widgets::Window::closeEvent(event);
}

void ConfigureRoom::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi() puts back the form's own texts, so those chosen in code are set after
        // it.
        m_Ui->retranslateUi(this);
        setTexts();
    }
    Widgets::Window::changeEvent(event);
}

}  // namespace Dialogs
