#include "ui/pc/libqml/components/blf_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QQuickItem>
#include <QScreen>

#include "ovra/core/log.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/blf_contacts_sort.h"
#include "platform/corlen/models/groups.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "ui/pc/Dialogs/team_telephony_close_dialog.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/blf_call_alerting_handler.h"
#include "ui/pc/Utils/blf_contacts_drag_drop_handler.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/Utils/window_manager_call_helper.h"
#include "ui/pc/Utils/windowmanager.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/blf_window")

namespace QML {

namespace {

const char kShowSetting[] = "settings/showTeamTelephonyWindow";
const char kAlwaysOnTopSetting[] = "settings/teamTelephonyWindowAlwaysOnTop";
const char kOpenWhenRingsSetting[] = "settings/openTeamTelephonyWindowWhenLineRings";
const char kToFrontWhenRingsSetting[] = "settings/bringTeamTelephonyWindowToFrontWhenRings";
const char kConfirmCloseSetting[] = "settings/closeTeamTelephonyWindow";
const char kContainer[] = "qrc:/windows/MainWindow/Blf/BlfContainer.qml";
constexpr int kWidth = 250;

bool userSetting(const char* key) {
    return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key), true).toBool();
}

bool configured(const Corlen::Sessions::SessionManagerBase* manager,
                Corlen::Configuration::Config::Attribute attribute) {
    const Corlen::Configuration::Config* config = manager ? manager->getConfig() : nullptr;
    return config && config->getValue(attribute).toBool();
}

}  // namespace

BlfWindow::BlfWindow(QAbstractItemModel* monitoredContacts, Corlen::Sessions::SessionManagerBase* sessionManager,
                     Utils::MenuHandler* menuHandler, Providers::Factory* factory,
                     Utils::CommunicationsWindowManager* windowManager, bool alwaysOnTop,
                     bool dropTransferAllowed, QML::Window* parent)
    : Window(alwaysOnTop, true, true, nullptr),
      m_SessionManager(sessionManager),
      m_MenuHandler(menuHandler),
      m_ActionsProvider(factory ? factory->createActionsProvider(this, true) : nullptr),
      m_AllowPickup(configured(sessionManager, Corlen::Configuration::Config::BlfPickupAllowed)) {
    qRegisterMetaType<Utils::MenuHandler*>("Utils::MenuHandler*");
    // Owned by the parent window, never embedded in it.
    if (parent) static_cast<QObject*>(this)->setParent(parent);
    setWindowTitle();

    m_SortProxy = new Corlen::Models::BlfContactsSort(Corlen::Models::Helper::getPrimarySortField(), this);
    m_SortProxy->setSourceModel(monitoredContacts);
    m_SortProxy->sort(0, Qt::AscendingOrder);
    m_SelectionModel = new Corlen::Models::SelectionHandler(m_SortProxy, Corlen::Models::Groups::ContactItem,
                                                            nullptr, this);
    auto* selection = new QItemSelectionModel(m_SelectionModel, this);
    m_SelectionModel->setSelectionModel(selection);
    m_SelectionHandler = new Utils::BlfSelectionHandler(m_SelectionModel, selection, this);

    auto* dropHandler = new Utils::BlfContactsDragDropHandler(
        sessionManager, dropTransferAllowed, factory ? factory->getCommsSessionUiHelper() : nullptr, this);

    m_AlertHandler = new Utils::BlfCallAlertHandler(monitoredContacts, this);
    m_AlertHandler->initialize();

    if (Utils::WindowManagerCallHelper* callHelper = windowManager ? windowManager->getCallHelper() : nullptr) {
        PONDREL_CONNECT_CHECK(4, connect(callHelper, SIGNAL(playingIncomingCallAlert()), m_AlertHandler,
                                         SLOT(incomingCallRingerPlaying())));
        PONDREL_CONNECT_CHECK(4, connect(callHelper, SIGNAL(stoppingIncomingCallAlert()), m_AlertHandler,
                                         SLOT(incomingCallRingerStopped())));
    }
    PONDREL_CONNECT_CHECK(3, connect(m_AlertHandler, SIGNAL(blfAlert(bool)), this, SLOT(onAlertWindow(bool))));
    if (monitoredContacts)
        PONDREL_CONNECT_CHECK(4, connect(monitoredContacts, SIGNAL(rowsInserted(const QModelIndex&, int, int)),
                                         this, SLOT(onRowsInserted())));
    // Any change of the screens' sizes or number may leave the window outside.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        PONDREL_CONNECT_CHECK(5, connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
                                  watchScreen(screen);
                                  repositionOnDesktopResized();
                              }));
        PONDREL_CONNECT_CHECK(3, connect(app, &QGuiApplication::screenRemoved, this,
                                         &BlfWindow::repositionOnDesktopResized));
        for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    }
    if (menuHandler)
        PONDREL_CONNECT_CHECK(
            3, connect(menuHandler,
                       SIGNAL(menuActionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&)), this,
                       SLOT(onActionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&))));

    setContextProperty(QStringLiteral("blfSelectionModel"), m_SelectionModel);
    setContextProperty(QStringLiteral("blfSelectionHandler"), m_SelectionHandler);
    setContextProperty(QStringLiteral("blfContactsDragDropHandler"), dropHandler);
    loadQML(QString::fromLatin1(kContainer), true);

    const bool show = userSetting(kShowSetting);
    const bool onTop = userSetting(kAlwaysOnTopSetting);
    auto* showWatcher = new Corlen::Utils::SettingsValueBool(Corlen::Settings::User, QString::fromLatin1(kShowSetting),
                                                            show, this);
    auto* onTopWatcher = new Corlen::Utils::SettingsValueBool(
        Corlen::Settings::User, QString::fromLatin1(kAlwaysOnTopSetting), onTop, this);
    PONDREL_CONNECT_CHECK(3, connect(showWatcher, SIGNAL(valueChanged(bool)), this,
                                     SLOT(showWindowSettingChanged(bool))));
    PONDREL_CONNECT_CHECK(3, connect(onTopWatcher, SIGNAL(valueChanged(bool)), this, SLOT(setAlwaysOnTop(bool))));

    // Direct, so that the window closes while the session still shuts down.
    if (sessionManager)
        PONDREL_CONNECT_CHECK(5, connect(sessionManager, SIGNAL(aboutToShutdown()), this, SLOT(close()),
                                          Qt::DirectConnection));
}

BlfWindow::~BlfWindow() { delete m_CloseDialog.data(); }

void BlfWindow::watchScreen(QScreen* screen) {
    PONDREL_CONNECT_CHECK(3, connect(screen, &QScreen::geometryChanged, this,
                                      &BlfWindow::repositionOnDesktopResized));
    PONDREL_CONNECT_CHECK(3, connect(screen, &QScreen::availableGeometryChanged, this,
                                      &BlfWindow::repositionOnDesktopResized));
}

void BlfWindow::setPrimarySortField(Corlen::Models::Helper::PrimarySortField field) {
    m_SortProxy->changePrimarySortField(field);
}

void BlfWindow::setWindowTitle() { setTitle(tr("Team Telephony")); }

QRect BlfWindow::screenArea() const { return Utils::WindowManager::activeScreenRect(); }

void BlfWindow::positionWindow(QRect anchor) {
    if (isVisible()) return;
    const QRect area = screenArea();
    const int frameWidth = frameGeometry().width();
    int x = anchor.right() + 1;
    // Edges rather than width: the area of a second screen does not start at 0.
    if (x + frameWidth - 1 > area.right()) x = anchor.left() - frameWidth;
    setFramePosition(QPoint(x, anchor.top()));
}

int BlfWindow::adjustedXPosition() const {
    const QRect area = screenArea();
    const int frameWidth = frameGeometry().width();
    if (x() < area.left()) return area.left();
    if (x() + frameWidth - 1 > area.right()) return area.right() + 1 - frameWidth;
    return x();
}

int BlfWindow::adjustedYPosition() const {
    const QRect area = screenArea();
    if (y() + height() - 1 > area.bottom()) return area.bottom() + 1 - height();
    return y();
}

void BlfWindow::repositionOnDesktopResized() { setPosition(adjustedXPosition(), adjustedYPosition()); }

void BlfWindow::resizeWindow() {
    setMinMaxSizes();
    resize(componentMinimumSize());
    setPosition(x(), adjustedYPosition());
}

QSize BlfWindow::componentMinimumSize() const {
    const QQuickItem* root = qobject_cast<const QQuickItem*>(const_cast<BlfWindow*>(this)->rootObject());
    if (!root) return QSize(-1, -1);
    return QSize(kWidth, qRound(root->property("minimumHeight").toReal()));
}

void BlfWindow::onRowsInserted() {
    if (!QMetaObject::invokeMethod(rootObject(), "itemCountChanged"))
        OVRA_ERROR << "QMetaObject::invokeMethod( rootObject(), \"itemCountChanged\" ) failed";
}

void BlfWindow::moveSelection(bool up) { m_SelectionHandler->moveSelection(up); }

void BlfWindow::preferencesChanged() {
    m_AlertHandler->preferencesChanged();
    showWindowSettingChanged(userSetting(kShowSetting));
}

void BlfWindow::showWindowSettingChanged(bool on) {
    if (on) {
        show();
        return;
    }
    if (windowStates() & Qt::WindowMinimized) setWindowStates(windowStates() & ~Qt::WindowMinimized);
    hide();
}

void BlfWindow::hideWindow() {
    Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(kShowSetting), false);
    preferencesChanged();
}

void BlfWindow::onAlertWindow(bool alert) {
    if (!alert) {
        if (!userSetting(kShowSetting)) hide();
        return;
    }
    if (userSetting(isVisible() ? kToFrontWhenRingsSetting : kOpenWhenRingsSetting)) showAndActivate();
}

void BlfWindow::pickupBlfCall(QObject* contact, bool sipCall) {
    auto* line = qobject_cast<Corlen::Contacts::IContact*>(contact);
    if (!line || !m_SessionManager || !m_ActionsProvider) return;
    QString dialString = line->getTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber);
    const QString code = m_SessionManager->getCallPickupCode();
    if (!code.isEmpty()) dialString.prepend(code);
    const Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts = m_SessionManager->contactsManager();
    if (!contacts) return;
    // Only the pickup lets the look-up make a contact for the dial string.
    const Corlen::Contacts::ContactPtr target = contacts->getContactByAddress(dialString, true, 0);
    if (!target) return;
    target->setDialString(dialString);
    target->setDialStringUsed(true);
    m_ActionsProvider->setActionSource(target.data());
    Corlen::Actions::Action* call = sipCall ? m_ActionsProvider->getActionById(Corlen::Actions::Action::Call) : nullptr;
    if (call && call->isRunnable()) {
        call->trigger();
        return;
    }
    if (Corlen::Actions::Action* fromPhone = m_ActionsProvider->getActionById(Corlen::Actions::Action::CallFromPhone))
        fromPhone->trigger();
}

void BlfWindow::onActionTriggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source) {
    if (data.getId() == Corlen::Actions::Action::AnswerCall) pickupBlfCall(&source, true);
    else if (data.getId() == Corlen::Actions::Action::AnswerCallFromPhone) pickupBlfCall(&source, false);
}

QString BlfWindow::getBlfAlertedContactTooltip(int blfContactId) {
    if (!m_SessionManager) return QString();
    const auto holder = m_SessionManager->getBlfHolder();
    if (!holder || !configured(m_SessionManager, Corlen::Configuration::Config::BlfRemoteCallerShown))
        return QString();
    return holder->getBlfRemoteCallerName(blfContactId);
}

bool BlfWindow::handleClose() {
    OVRA_TRACE << "Window closing.";
    if (!m_SessionManager || m_SessionManager->isShuttingDown()) return true;
    OVRA_DEBUG << "Handle preferences";
    if (!userSetting(kConfirmCloseSetting)) {
        hideWindow();
    } else if (m_CloseDialog) {
        m_CloseDialog->show();
        m_CloseDialog->raise();
        m_CloseDialog->activateWindow();
    } else {
        m_CloseDialog = new Dialogs::TeamTelephonyCloseDialog(userSetting(kAlwaysOnTopSetting));
        PONDREL_CONNECT_CHECK(3, connect(m_CloseDialog.data(), SIGNAL(accepted()), this, SLOT(hideWindow())));
        m_CloseDialog->show();
    }
    return false;
}

bool BlfWindow::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle();
    return Window::event(event);
}

}  // namespace QML
