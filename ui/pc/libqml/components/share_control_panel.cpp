#include "ui/pc/libqml/components/share_control_panel.h"

#include <QQuickItem>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/windowmanager.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/share_control_panel")

namespace QML {

namespace {
const QString kSizeKey = QStringLiteral("sharecontrolpanel/size");
}  // namespace

ShareControlPanel::ShareControlPanel(Corlen::Controllers::CommunicationSession* session,
                                     Utils::CommunicationSessionUiHelper* helper, QWindow* parent)
    : Window(true, false, true, parent), m_Session(session), m_Helper(helper) {
    if (session)
        PONDREL_CONNECT_CHECK(
            3, connect(session, SIGNAL(destroyed(QObject*)), this, SIGNAL(sessionDeleted())));
    setTitle(tr("Share Controls"));
    setContextProperty(QStringLiteral("rootWindow"), this);
    setResizeMode(QQuickView::SizeViewToRootObject);
    loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/Meshtide/ShareControlPanel.qml"),
            true);
}

ShareControlPanel::~ShareControlPanel() {
    Corlen::Settings(Corlen::Settings::User).setValue(kSizeKey, size());
}

QObject* ShareControlPanel::getSession() const { return m_Session; }

QString ShareControlPanel::getSessionTitle() const {
    if (!m_Helper || !m_Session) return QString();
    // The own room is shared to by its name, not by its window's title.
    const Corlen::Contacts::IContact* own = m_Session->isOwnMyRoomSession() ? m_Session->getContact() : nullptr;
    if (own && !own->getDisplayName().isEmpty()) return tr("%1's Room").arg(own->getDisplayName());
    return m_Helper->getFormCommunicationTitle(m_Session.data());
}

QSize ShareControlPanel::getPreviousSize() const {
    const QVariant stored = Corlen::Settings(Corlen::Settings::User).value(kSizeKey);
    return stored.isValid() ? stored.toSize() : QSize();
}

void ShareControlPanel::positionToScreen(const QRect& area) {
    setPosition(area.right() - width() - 20, area.top() + 20);
}

void ShareControlPanel::moveBy(int dx, int dy) { setPosition(x() + dx, y() + dy); }

void ShareControlPanel::resizeBy(int dx, int dy) {
    const QSize wanted(width() + dx, height() + dy);
    // The view follows its root, whose QML keeps the size in range.
    QQuickItem* root = rootObject();
    if (!root) {
        resize(wanted);
        return;
    }
    // The view follows its root only on its next turn; the root's QML keeps
    // the size in range.
    root->setSize(wanted);
    resize(root->size().toSize());
}

void ShareControlPanel::ensurePanelFitsScreen(QSize newSize) {
    Utils::WindowManager::makeSureWindowFitsScreen(this, newSize);
}

}  // namespace QML
