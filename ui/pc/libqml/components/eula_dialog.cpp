#include "ui/pc/libqml/components/eula_dialog.h"

namespace QML {

EulaDialog* EulaDialog::m_This = nullptr;

EulaDialog* EulaDialog::GetInstance() {
    if (!m_This) {
        m_This = new EulaDialog(nullptr);
        m_This->setTitle(tr("End User License Agreement"));
    }
    return m_This;
}

EulaDialog::EulaDialog(QWindow* parent) : Window(false, false, true, parent) { Activate(); }

EulaDialog::~EulaDialog() {
    if (m_This == this) m_This = nullptr;
}

bool EulaDialog::handleClose() {
    emit licenceAccepted(m_Accepted);
    return true;
}

}  // namespace QML
