#include "ui/pc/libqml/components/eula_dialog.h"

#include <QCoreApplication>
#include <QQuickItem>

namespace QML {

EulaDialog* EulaDialog::m_This = nullptr;

EulaDialog* EulaDialog::GetInstance() {
    if (!m_This) {
        m_This = new EulaDialog(nullptr);
        m_This->setTitle(tr("End User License Agreement"));
    }
    return m_This;
}

EulaDialog::EulaDialog(QWindow* parent) : Window(false, true, true, parent) { Activate(); }

EulaDialog::~EulaDialog() {
    if (m_This == this) m_This = nullptr;
}

bool EulaDialog::Activate() {
    if (!loadQML(QStringLiteral("qrc:/windows/Eula/EulaPage.qml"), true)) return false;
    QObject* page = rootObject();
    // The flag is set before close() runs, so handleClose() reports it.
    connect(page, SIGNAL(closeClicked()), this, SLOT(onCloseClicked()));
    connect(page, SIGNAL(closeClicked()), this, SLOT(close()));
    connect(page, SIGNAL(licenceAccepted()), this, SLOT(onLicenceAccepted()));
    return static_cast<bool>(connect(page, SIGNAL(licenceAccepted()), this, SLOT(close())));
}

QString EulaDialog::getProductName() const { return QCoreApplication::applicationName(); }

bool EulaDialog::handleClose() {
    emit licenceAccepted(m_Accepted);
    return true;
}

QSize EulaDialog::componentMinimumSize() const { return QSize(625, 450); }

}  // namespace QML
