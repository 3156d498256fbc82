#include "ui/pc/libqml/components/eula_dialog.h"

#include <QEvent>

namespace QML {

EulaDialog* EulaDialog::m_This = nullptr;

EulaDialog* EulaDialog::GetInstance() {
    if (!m_This) {
        m_This = new EulaDialog(nullptr);
        m_This->setTitle(tr("End User License Agreement"));
    }
    return m_This;
}

EulaDialog::EulaDialog(QWindow* parent) : Window(parent) { Activate(); }

EulaDialog::~EulaDialog() {
    if (m_This == this) m_This = nullptr;
}

bool EulaDialog::handleClose() {
    emit licenceAccepted(m_Accepted);
    return true;
}

bool EulaDialog::event(QEvent* event) {
    if (event->type() == QEvent::Close && handleClose()) deleteLater();
    return Window::event(event);
}

}  // namespace QML
