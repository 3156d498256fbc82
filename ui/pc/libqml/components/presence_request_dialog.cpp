#include "ui/pc/libqml/components/presence_request_dialog.h"

#include <QAbstractItemModel>
#include <QEvent>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/icontact.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/presence_request_dialog")

namespace QML {

PresenceRequestDialog::PresenceRequestDialog(QAbstractItemModel* pendingRequests, bool alwaysOnTop)
    : Window(alwaysOnTop, false, true, nullptr), m_Model(pendingRequests) {
    applyTitle();
    if (m_Model) {
        PONDREL_CONNECT_CHECK(3, connect(m_Model, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                                         SLOT(modelDataChanged())));
        PONDREL_CONNECT_CHECK(3, connect(m_Model, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
                                         SLOT(modelDataChanged())));
        PONDREL_CONNECT_CHECK(3, connect(m_Model,
                                         SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)),
                                         this, SLOT(onDataChanged())));
    }
    loadQML(QStringLiteral("qrc:/windows/PresenceRequestDialog/PresenceRequestDialog.qml"), true);
}

void PresenceRequestDialog::setItemHeight(int height) {
    if (height == m_ItemHeight) return;
    m_ItemHeight = height;
    emit itemHeightChanged();
}

void PresenceRequestDialog::setHeightExtraSpacing(int height) {
    if (height == m_HeightExtraSpacing) return;
    m_HeightExtraSpacing = height;
    emit heightExtraSpacingChanged();
}

void PresenceRequestDialog::add(QObject* c) {
    auto* contact = qobject_cast<Corlen::Contacts::IContact*>(c);
    if (!contact) return;
    // The row itself goes when the core takes the request off its list.
    contact->setTemporary(false);
    contact->update();
    contact->subscribe();
}

void PresenceRequestDialog::decline(QObject* c) {
    if (auto* contact = qobject_cast<Corlen::Contacts::IContact*>(c)) contact->unsubscribe();
}

bool PresenceRequestDialog::handleClose() {
    // Kept alive and connected: the next request shows it again.
    hide();
    return false;
}

QSize PresenceRequestDialog::componentMinimumSize() const { return QSize(450, 80); }

bool PresenceRequestDialog::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) applyTitle();
    return Window::event(event);
}

void PresenceRequestDialog::modelDataChanged() {
    if (rows() < 1) {
        hide();
        return;
    }
    fitToRows();
    showAndActivate();
}

void PresenceRequestDialog::onDataChanged() {
    if (rows() > 0) fitToRows();
}

int PresenceRequestDialog::rows() const { return m_Model ? m_Model->rowCount() : 0; }

void PresenceRequestDialog::fitToRows() {
    resize(width(), m_ItemHeight * rows() + m_HeightExtraSpacing);
}

void PresenceRequestDialog::applyTitle() { setTitle(tr("Presence Request")); }

}  // namespace QML
