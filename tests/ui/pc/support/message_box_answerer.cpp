#include "tests/ui/pc/support/message_box_answerer.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/pc/Dialogs/message_window.h"

namespace PondrelTest {

MessageBoxAnswerer::MessageBoxAnswerer() { qApp->installEventFilter(this); }

MessageBoxAnswerer::~MessageBoxAnswerer() { qApp->removeEventFilter(this); }

bool MessageBoxAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<Dialogs::MessageWindow*>(watched);
    if (!box) return false;
    for (const Seen& seen : m_Seen)
        if (seen.box == box) return false;

    auto* buttons = box->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    auto* text = box->findChild<QLabel*>(QStringLiteral("messageText"));
    Seen seen;
    seen.box = box;
    seen.title = box->windowTitle();
    seen.text = text ? text->text() : QString();
    seen.icon = box->icon();
    seen.buttons = buttons ? buttons->standardButtons() : QDialogButtonBox::NoButton;
    seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.modal = box->windowModality() != Qt::NonModal;
    seen.hasParent = box->parentWidget() != nullptr;
    const int index = m_Seen.size();
    m_Seen.append(seen);
    connect(box, &Dialogs::MessageWindow::messageAccepted, this, [this, index] { ++m_Seen[index].accepted; });
    connect(box, &Dialogs::MessageWindow::messageRejected, this, [this, index] { ++m_Seen[index].rejected; });
    connect(box, &Dialogs::MessageWindow::closed, this, [this, index] { ++m_Seen[index].closed; });

    QPointer<Dialogs::MessageWindow> guard(box);
    if (m_OnAppear) m_OnAppear(box);
    if (m_Answers.isEmpty() || !guard) return false;
    const Answer answer = m_Answers.takeFirst();
    QTimer::singleShot(0, this, [guard, buttons, answer] {
        if (!guard) return;
        if (answer.action == Action::Close) {
            guard->close();
        } else if (answer.action == Action::Press) {
            if (!answer.text.isEmpty()) {
                for (QPushButton* button : buttons->findChildren<QPushButton*>())
                    if (button->text() == answer.text) {
                        button->click();
                        break;
                    }
            } else if (QPushButton* button = buttons->button(answer.button)) {
                button->click();
            }
        }
    });
    return false;
}

bool MessageBoxAnswerer::allGone() const {
    for (const Seen& seen : m_Seen)
        if (seen.box) return false;
    return true;
}

}  // namespace PondrelTest
