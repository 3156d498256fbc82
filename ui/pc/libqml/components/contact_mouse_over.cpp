#include "ui/pc/libqml/components/contact_mouse_over.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/presence_helper.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/contact_mouse_over")

namespace QML {

namespace {
int hideAfterMs = ContactMouseOver::kHideAfterMs;
}  // namespace

ContactMouseOver::ContactMouseOver(const Providers::Factory* factory, QWindow* parent)
    : Window(false, false, true, parent),
      m_Factory(factory),
      m_HideTimer(new QTimer(this)),
      m_HideAfterMs(hideAfterMs) {
    setResizeMode(QQuickView::SizeViewToRootObject);
    m_HideTimer->setSingleShot(true);
    m_HideTimer->setTimerType(Qt::PreciseTimer);
    connect(m_HideTimer, &QTimer::timeout, this, &QWindow::hide);
}

void ContactMouseOver::setHideAfterForTests(int ms) { hideAfterMs = ms; }

bool ContactMouseOver::activate() {
    OVRA_ASSERT_RETURN_VALUE(m_Factory, false);
    setContextProperty(QStringLiteral("presenceHelper"), m_Factory->getPresenceHelper());
    loadQML(QStringLiteral("qrc:/windows/MainWindow/ContactMouseOver.qml"));
    return true;
}

void ContactMouseOver::setTooltipFlags() {
    setFlags(flags() | Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
}

void ContactMouseOver::setContact(QObject* contact) {
    // Every hover starts the countdown again, also over the same contact.
    m_HideTimer->start(m_HideAfterMs);
    if (contact == m_Contact) return;
    m_Contact = contact;
    emit contactChanged();
}

void ContactMouseOver::setTimelineEntry(QObject* entry) {
    if (entry == m_TimelineEntry) return;
    m_TimelineEntry = entry;
    emit timelineEntryChanged();
}

void ContactMouseOver::setAffiliation(int affiliation) {
    if (affiliation == m_Affiliation) return;
    m_Affiliation = affiliation;
    emit affiliationChanged();
}

void ContactMouseOver::setExtended(bool extended) {
    if (extended == m_Extended) return;
    m_Extended = extended;
    emit extendedChanged();
}

bool ContactMouseOver::handleClose() { return false; }

}  // namespace QML
