#include <gtest/gtest.h>
#include <QApplication>
#include <QSignalSpy>
#include <QTranslator>

#include <memory>

#include "platform/corlen/actions/meshtide_enabler.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/teqa/teqa_credentials_control.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/Models/configured_model_fixture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/error_info_model.h"

namespace {

using Corlen::Sessions::SubSession;
using Models::ConfRoomErrorInfoModel;
using Models::ErrorInfoModel;
using PondrelTest::MessageBoxAnswerer;
using namespace Utils::Settings;

using Ids = QList<int>;

// Closed boxes delete themselves later; spinning alone never runs that.
bool goneSoon(const QPointer<Dialogs::MessageWindow>& box) {
    return TestSupport::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return box.isNull();
    });
}

// Prefixes every text it is asked for and records the contexts it saw.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        m_Contexts.insert(QString::fromLatin1(context));
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
    mutable QSet<QString> m_Contexts;
};

// An open session with SIP, XMPP and Teqa services, a credentials control, a
// Teqa call history and a desktop-share enabler.
class ErrorInfoModelTest : public PondrelTest::ConfiguredModelTest {
protected:
    void SetUp() override {
        ConfiguredModelTest::SetUp();
        m_Manager.setState(Corlen::Sessions::SessionManagerBase::Open);
        m_Manager.setTeqaCallHistoryController(&m_History);
        for (SubSession* sub : {&m_Sip, &m_Xmpp, &m_Teqa}) {
            sub->setState(SubSession::Connected);
            m_Manager.setSubSession(sub);
        }
    }
    void TearDown() override { QApplication::closeAllWindows(); }

    template <class Model = ErrorInfoModel>
    std::unique_ptr<ErrorInfoModel> make(bool combine = false,
                                         Corlen::Actions::MeshtideEnabler* enabler = nullptr) {
        return std::make_unique<Model>(&m_Manager, enabler, combine, nullptr);
    }
    static Ids ids(const ErrorInfoModel& model) {
        Ids result;
        for (int row = 0; row < model.rowCount(); ++row) result << idAt(model, row);
        return result;
    }
    // Rows carry their id only in their texts; the titles tell them apart.
    static int idAt(const ErrorInfoModel& model, int row) {
        static const QHash<QString, int> byTitle = {
            {"Network connection lost", ErrorInfoModel::Network},
            {"Calls unavailable", ErrorInfoModel::SIP},
            {"Chat unavailable", ErrorInfoModel::XMPP},
            {"", ErrorInfoModel::XMPPAndSIP},
            {"Some events are unavailable", ErrorInfoModel::TEQA},
            {"Call from phone unavailable", ErrorInfoModel::TEQA},
            {"Error retrieving history", ErrorInfoModel::TEQACallLogs},
            {"Desktop share unavailable", ErrorInfoModel::Meshtide},
            {"Desktop share credential error", ErrorInfoModel::Meshtide},
            {"Corporate directory credential error", ErrorInfoModel::LDAP},
            {"Corporate Directory (LDAP) Error", ErrorInfoModel::LDAP},
            {"Outlook not detected", ErrorInfoModel::Outlook},
            {"Emergency calls unavailable", ErrorInfoModel::EmergencyCalls},
            {"Contact list version mismatch", ErrorInfoModel::ReadOnlyContacts},
            {"No new communications allowed", ErrorInfoModel::CommsSessionLimit},
            {"Password expires soon", ErrorInfoModel::TEQACredentials},
            {"Password has expired", ErrorInfoModel::TEQACredentials},
        };
        return byTitle.value(title(model, row), -1);
    }
    static QString title(const ErrorInfoModel& model, int row) {
        return model.index(row).data().toString();
    }
    Corlen::Teqa::TeqaCredentialsControl* control() {
        return m_Manager.getPasswordExpiryNotifier();
    }

    Ovra::Test::LogCapture m_Log;
    Corlen::Sessions::SessionManagerBase m_Manager{"alice", &m_Config};
    Corlen::Teqa::TeqaCallHistoryController m_History;
    SubSession m_Sip{"sip", nullptr, SubSession::SIP};
    SubSession m_Xmpp{"xmpp", nullptr, SubSession::XMPP};
    SubSession m_Teqa{"teqa", nullptr, SubSession::TEQA};
};

TEST_F(ErrorInfoModelTest, ReconcilesOnlyWhileOperatingAndNotAtConstruction) {
    m_Manager.setOutlookAvailable(false);
    auto model = make();
    EXPECT_EQ(model->rowCount(), 0);

    m_Manager.setState(Corlen::Sessions::SessionManagerBase::Connecting);
    m_Xmpp.setState(SubSession::Failed);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(m_Log.contains("Not operating. Returning."));

    m_Manager.setState(Corlen::Sessions::SessionManagerBase::Open);
    m_Xmpp.setState(SubSession::Disconnected);
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::XMPP, ErrorInfoModel::Outlook}));
}

TEST_F(ErrorInfoModelTest, LostServicesGiveTheirRowsInBothModels) {
    struct Case {
        const char* name;
        bool confRoom;
        bool combine;
        bool offline;
        Ids expected;
    };
    const Case cases[] = {
        {"apart", false, false, false, {ErrorInfoModel::XMPP, ErrorInfoModel::SIP}},
        {"combined", false, true, false, {ErrorInfoModel::XMPPAndSIP}},
        {"offline", false, false, true, {ErrorInfoModel::SIP}},
        {"offline combined", false, true, true, {ErrorInfoModel::SIP}},
        {"room apart", true, false, false, {ErrorInfoModel::XMPP, ErrorInfoModel::SIP}},
        {"room combined", true, true, false, {ErrorInfoModel::XMPPAndSIP}},
        {"room offline combined", true, true, true, {ErrorInfoModel::SIP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Manager.getPresenceController()->setOfflineMode(c.offline);
        auto model = c.confRoom ? make<ConfRoomErrorInfoModel>(c.combine) : make(c.combine);
        m_Xmpp.setState(SubSession::Failed);
        m_Sip.setState(SubSession::Idle);
        Ids got;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = title(*model, row);
            got << (c.confRoom ? (text.startsWith("Calls and chat") ? ErrorInfoModel::XMPPAndSIP
                                  : text.startsWith("Calls")        ? ErrorInfoModel::SIP
                                  : text.startsWith("Chat")         ? ErrorInfoModel::XMPP
                                                                    : -1)
                               : idAt(*model, row));
            if (c.confRoom) {
                EXPECT_TRUE(model->index(row).data(Qt::StatusTipRole).toString().isEmpty());
            }
        }
        EXPECT_EQ(got, c.expected);
        m_Xmpp.setState(SubSession::Connected);
        m_Sip.setState(SubSession::Connected);
    }
}

// A chat server refused for its certificate says so in the chat row; the
// next connection that comes up takes the reason away.
TEST_F(ErrorInfoModelTest, TheChatRowSaysWhenTheServersCertificateWasRefused) {
    const QString plain = QStringLiteral(
        "Chat is unavailable. Please check your network connection to ensure that your system allows "
        "messaging (XMPP). If the problem persists contact your service provider.");
    const QString certificate = QStringLiteral(
        "Chat is unavailable: the chat server's certificate is not trusted, so the client did not "
        "sign in to it. If the problem persists contact your service provider.");
    struct Case {
        const char* name;
        bool refused;
        QString description;
    };
    const Case cases[] = {{"lost", false, plain}, {"certificate refused", true, certificate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = make();
        m_Xmpp.setState(SubSession::Connecting);
        ASSERT_EQ(ids(*model), Ids{ErrorInfoModel::XMPP});
        EXPECT_EQ(model->index(0).data(Qt::StatusTipRole).toString(), plain);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        m_Xmpp.setCertificateRefused(c.refused);
        m_Xmpp.setState(SubSession::Failed);
        ASSERT_EQ(ids(*model), Ids{ErrorInfoModel::XMPP});
        EXPECT_EQ(changed.count(), c.refused ? 1 : 0);
        EXPECT_EQ(title(*model, 0), QStringLiteral("Chat unavailable"));
        EXPECT_EQ(model->index(0).data(Qt::StatusTipRole).toString(), c.description);
        m_Xmpp.setCertificateRefused(false);
        m_Xmpp.setState(SubSession::Connected);
        EXPECT_EQ(model->rowCount(), 0);
    }
}

TEST_F(ErrorInfoModelTest, TeqaAndEmergencyRowsFollowTheConfiguration) {
    struct Case {
        const char* name;
        bool callSettings, callFromPhone, notice, emergencyCalling;
        QString teqaTitle;  // empty: no Teqa row
        bool emergencyRow;
    };
    const Case cases[] = {
        {"nothing configured", false, false, false, false, "", false},
        {"call settings", true, false, false, false, "Some events are unavailable", false},
        {"call from phone", false, true, false, false, "Call from phone unavailable", false},
        {"notice without calling", false, false, true, false, "", true},
        {"notice with calling", false, false, true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(Config::TeqaCallSettingsEnabled, c.callSettings);
        set(Config::CallFromPhoneEnabled, c.callFromPhone);
        set(Config::EmergencyCallNoticeEnabled, c.notice);
        set(Config::EmergencyCallingEnabled, c.emergencyCalling);
        auto model = make();
        m_Teqa.setState(SubSession::Failed);
        Ids expected;
        if (!c.teqaTitle.isEmpty()) expected << ErrorInfoModel::TEQA;
        if (c.emergencyRow) expected << ErrorInfoModel::EmergencyCalls;
        EXPECT_EQ(ids(*model), expected);
        if (!c.teqaTitle.isEmpty()) {
            EXPECT_EQ(title(*model, 0), c.teqaTitle);
        }
        m_Teqa.setState(SubSession::Connected);
    }
}

TEST_F(ErrorInfoModelTest, SurvivingRowKeepsItsPlaceAndWindow) {
    MessageBoxAnswerer answerer;
    answerer.script({MessageBoxAnswerer::leaveOpen()});
    auto model = make();
    m_Manager.setLdapAuthenticated(false);
    m_Xmpp.setState(SubSession::Failed);
    ASSERT_EQ(ids(*model), (Ids{ErrorInfoModel::XMPP, ErrorInfoModel::LDAP}));
    model->showExtendedInfo(1);
    ASSERT_EQ(answerer.count(), 1);

    m_Xmpp.setState(SubSession::Connected);
    m_Sip.setState(SubSession::Failed);
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::LDAP, ErrorInfoModel::SIP}));
    ASSERT_TRUE(answerer.last().box);
    EXPECT_TRUE(answerer.last().box->isVisible());
    model->showExtendedInfo(0);
    EXPECT_EQ(answerer.count(), 1);

    m_Manager.setLdapAuthenticated(true);
    m_Sip.setState(SubSession::Connected);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(goneSoon(answerer.last().box));
}

TEST_F(ErrorInfoModelTest, RaisingAnExistingIdKeepsTheFirstRow) {
    auto model = make();
    m_Manager.setReconnecting(true);
    m_Sip.setState(SubSession::Failed);
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::Network}));
    EXPECT_EQ(m_Log.count("Error raised in main window: Models::ErrorInfoModel::Id(Network) text: "
                          "Network connection lost"),
              1u);
    EXPECT_EQ(ErrorInfoModel::enumToString(ErrorInfoModel::Id(42)),
              "Models::ErrorInfoModel::Id(42)");
}

TEST_F(ErrorInfoModelTest, ReconnectionLeavesNetworkAndEventRowsUntilReconciled) {
    set(Config::TeqaCallSettingsEnabled, true);
    Corlen::Actions::MeshtideEnabler enabler;
    Corlen::Actions::Enabler watcher;
    auto model = make(false, &enabler);
    QObject::connect(&watcher, &Corlen::Actions::Enabler::enable, model.get(),
                     &ErrorInfoModel::allowedToStartNewCommsSessionChanged);
    enabler.setAuthorizationFailed(true);
    m_Manager.setLdapAuthenticated(false);
    m_Teqa.setState(SubSession::Failed);
    m_Xmpp.setState(SubSession::Failed);
    m_Sip.setState(SubSession::Failed);
    emit m_History.teqaCallLogsRetrievalFailed(Corlen::Teqa::TeqaComponent::NetworkError, {});
    watcher.setEnabled(Corlen::Actions::Action::Call, false);
    ASSERT_EQ(ids(*model), (Ids{ErrorInfoModel::Meshtide, ErrorInfoModel::TEQA,
                                ErrorInfoModel::LDAP, ErrorInfoModel::XMPP, ErrorInfoModel::SIP,
                                ErrorInfoModel::TEQACallLogs, ErrorInfoModel::CommsSessionLimit}));

    m_Manager.setReconnecting(true);
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::TEQACallLogs, ErrorInfoModel::CommsSessionLimit,
                                ErrorInfoModel::Network}));

    m_Manager.setReconnecting(false);
    enabler.setAuthorizationFailed(false);
    m_Manager.setLdapAuthenticated(true);
    for (SubSession* sub : {&m_Teqa, &m_Xmpp, &m_Sip}) sub->setState(SubSession::Connected);
    EXPECT_EQ(ids(*model), Ids{});
}

TEST_F(ErrorInfoModelTest, EventsAddAndRemoveTheirRows) {
    Corlen::Actions::Enabler watcher;
    QObject stranger;
    auto model = make();
    QObject::connect(&watcher, &Corlen::Actions::Enabler::enable, model.get(),
                     &ErrorInfoModel::allowedToStartNewCommsSessionChanged);
    QObject::connect(&stranger, &QObject::objectNameChanged, model.get(),
                     &ErrorInfoModel::allowedToStartNewCommsSessionChanged);

    stranger.setObjectName("not an enabler");
    model->allowedToStartNewCommsSessionChanged();
    EXPECT_EQ(model->rowCount(), 0);

    watcher.setEnabled(Corlen::Actions::Action::Call, false);
    m_Manager.contactsManager()->setReadOnly(true);
    emit m_History.teqaCallLogsRetrievalFailed(Corlen::Teqa::TeqaComponent::ServerError, {});
    model->ldapQueryAuthenticationFailed();
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::CommsSessionLimit, ErrorInfoModel::ReadOnlyContacts,
                                ErrorInfoModel::TEQACallLogs, ErrorInfoModel::LDAP}));
    EXPECT_EQ(title(*model, 3), "Corporate Directory (LDAP) Error");

    watcher.setEnabled(Corlen::Actions::Action::Call, true);
    m_Manager.contactsManager()->setReadOnly(false);
    emit m_History.teqaCallLogsReceived({});
    model->ldapQueryAuthenticationFixed();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ErrorInfoModelTest, PasswordBannerFollowsDaysLimitAndDismissalDay) {
    set(Config::PasswordExpiryNotificationDays, 14);
    control()->setDaysToPasswordExpiry(10);
    auto model = make();
    QDateTime now = QDateTime::currentDateTime();
    model->setClock([&] { return now; });
    QSignalSpy ignored(model.get(), &ErrorInfoModel::pwdExpiryNotifyIgnored);
    QSignalSpy update(control(), &Corlen::Teqa::TeqaCredentialsControl::credentialsUpdateNeeded);

    emit control()->notifyCredentialsExpiry();
    ASSERT_EQ(ids(*model), (Ids{ErrorInfoModel::TEQACredentials}));
    EXPECT_EQ(title(*model, 0), "Password expires soon");
    EXPECT_TRUE(model->index(0).data(ErrorInfoModel::AllowIgnoreRole).toBool());

    model->showExtendedInfo(0);
    ASSERT_EQ(update.count(), 1);
    EXPECT_EQ(update.at(0).at(0).toInt(), 10);

    model->infoIgnored(0);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(ignored.count(), 1);
    ASSERT_TRUE(this->stored("settings/password/expiryNotification").isValid());
    const qint64 stored = this->stored("settings/password/expiryNotification").toLongLong();
    now = QDateTime::fromMSecsSinceEpoch(stored);

    emit control()->notifyCredentialsExpiry();
    EXPECT_EQ(model->rowCount(), 0);
    now = now.addDays(1);
    emit control()->notifyCredentialsExpiry();
    EXPECT_EQ(model->rowCount(), 1);

    control()->setDaysToPasswordExpiry(20);
    emit control()->notifyCredentialsExpiry();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ErrorInfoModelTest, ExpiredPasswordAsksForThePreferences) {
    set(Config::PasswordExpiryNotificationDays, 0);
    control()->setDaysToPasswordExpiry(-3);
    auto model = make();
    QSignalSpy settings(model.get(), &ErrorInfoModel::settingsActivated);
    emit control()->notifyCredentialsExpiry();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(title(*model, 0), "Password has expired");
    EXPECT_EQ(model->index(0).data(Qt::StatusTipRole).toString(), " ");

    model->showExtendedInfo(0);
    ASSERT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.at(0).at(0).toInt(), SettingsPageType::General);
    EXPECT_EQ(settings.at(0).at(1).toInt(), SettingsSectionType::Login);
    EXPECT_EQ(settings.at(0).at(2).toInt(), SettingsItemTextId::UpdatePassword);

    emit control()->removeExpiryNotification();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ErrorInfoModelTest, ReconnectionRefreshesButNeverCreatesThePasswordRow) {
    set(Config::PasswordExpiryNotificationDays, 14);
    control()->setDaysToPasswordExpiry(2);
    auto model = make();
    m_Manager.setReconnecting(true);
    m_Sip.setState(SubSession::Failed);
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::Network}));

    emit control()->notifyCredentialsExpiry();
    m_Sip.setState(SubSession::Connected);
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::Network, ErrorInfoModel::TEQACredentials}));

    emit control()->passwordChangeResult(true, {});
    EXPECT_EQ(ids(*model), (Ids{ErrorInfoModel::Network}));
}

TEST_F(ErrorInfoModelTest, MoreOpensOneWindowWhoseAcceptanceAsksOnce) {
    struct Case {
        const char* name;
        std::function<void(Corlen::Actions::MeshtideEnabler&, ErrorInfoModel&)> raise;
        SettingsItemTextId::Value item;
    };
    const Case cases[] = {
        {"directory", [](auto&, ErrorInfoModel& m) { m.ldapQueryAuthenticationFailed(); },
         SettingsItemTextId::LDAPCredentials},
        {"desktop share", [](auto& e, ErrorInfoModel&) { e.setAuthorizationFailed(true); },
         SettingsItemTextId::MeshtideCredentials},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer answerer;
        answerer.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
        Corlen::Actions::MeshtideEnabler enabler;
        auto model = make(false, &enabler);
        c.raise(enabler, *model);
        ASSERT_EQ(model->rowCount(), 1);
        QSignalSpy settings(model.get(), &ErrorInfoModel::settingsActivated);
        model->showExtendedInfo(0);
        model->showExtendedInfo(0);
        model->showExtendedInfo(0);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return answerer.count() == 1; }));
        ASSERT_TRUE(goneSoon(answerer.last().box));
        EXPECT_EQ(answerer.last().buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(answerer.last().icon, QStyle::SP_MessageBoxInformation);
        EXPECT_EQ(answerer.last().title, title(*model, 0));
        EXPECT_FALSE(answerer.last().hasParent);
        ASSERT_EQ(settings.count(), 1);
        EXPECT_EQ(settings.at(0).at(0).toInt(), SettingsPageType::Advanced);
        EXPECT_EQ(settings.at(0).at(1).toInt(), SettingsSectionType::Credentials);
        EXPECT_EQ(settings.at(0).at(2).toInt(), c.item);
    }
}

TEST_F(ErrorInfoModelTest, MoreOnAnOpenWindowRaisesIt) {
    MessageBoxAnswerer answerer;
    answerer.script({MessageBoxAnswerer::leaveOpen(), MessageBoxAnswerer::leaveOpen()});
    auto model = make();
    model->contactsReadOnlyChanged(true);
    model->showExtendedInfo(0);
    model->showExtendedInfo(0);
    EXPECT_EQ(answerer.count(), 1);
    EXPECT_EQ(answerer.last().buttons, QDialogButtonBox::Ok);
    EXPECT_EQ(answerer.last().text, "Contact list version mismatch - contact list is read only.");

    answerer.last().box->close();
    ASSERT_TRUE(goneSoon(answerer.last().box));
    model->showExtendedInfo(0);
    EXPECT_EQ(answerer.count(), 2);
    model->showExtendedInfo(-1);
    model->showExtendedInfo(1);
    model->infoIgnored(0);
    EXPECT_EQ(answerer.count(), 2);
    EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(ErrorInfoModelTest, RolesAndRange) {
    auto model = make();
    model->contactsReadOnlyChanged(true);
    const QHash<int, QByteArray> names = model->roleNames();
    EXPECT_EQ(names.value(0), "display");
    EXPECT_EQ(names.value(4), "statusTip");
    EXPECT_EQ(names.value(355), "allowIgnore");
    EXPECT_EQ(model->index(0).data(0).toString(), "Contact list version mismatch");
    EXPECT_FALSE(model->index(0).data(355).toBool());
    EXPECT_FALSE(model->index(0).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model->index(0).data(Qt::UserRole).isValid());
    EXPECT_FALSE(model->data(model->index(0).sibling(1, 0), 0).isValid());
    EXPECT_FALSE(model->data(QModelIndex(), 0).isValid());
}

TEST_F(ErrorInfoModelTest, LanguageChangeRetranslatesRowsButNotOpenWindows) {
    MessageBoxAnswerer answerer;
    answerer.script({MessageBoxAnswerer::leaveOpen()});
    auto model = make();
    model->ldapQueryAuthenticationFailed();
    model->contactsReadOnlyChanged(true);
    model->showExtendedInfo(1);
    ASSERT_EQ(answerer.count(), 1);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return changed.count() >= 2; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(title(*model, 0), "T:Corporate directory credential error");
    EXPECT_EQ(title(*model, 1), "T:Contact list version mismatch");
    EXPECT_TRUE(translator.m_Contexts.contains("Models::ErrorInfoModel"));
    ASSERT_TRUE(answerer.last().box);
    EXPECT_EQ(answerer.last().box->windowTitle(), "Contact list version mismatch");
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(ErrorInfoModelTest, ConfRoomVariantIgnoresEveryIdAboveThree) {
    Corlen::Actions::MeshtideEnabler enabler;
    enabler.setAuthorizationFailed(true);
    set(Config::EmergencyCallNoticeEnabled, true);
    m_Manager.setOutlookAvailable(false);
    auto model = make<ConfRoomErrorInfoModel>(true, &enabler);
    model->contactsReadOnlyChanged(true);
    model->ldapQueryAuthenticationFailed();
    emit m_History.teqaCallLogsRetrievalFailed(Corlen::Teqa::TeqaComponent::NetworkError, {});
    enabler.setConnectionFailed(true);
    EXPECT_EQ(model->rowCount(), 0);

    m_Manager.setReconnecting(true);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(title(*model, 0),
              "All network-based features are unavailable. Check your network connection. If "
              "the problem persists, contact your administrator.");
    EXPECT_TRUE(model->index(0).data(Qt::StatusTipRole).toString().isEmpty());

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return translator.m_Contexts.contains("Models::ConfRoomErrorInfoModel"); }));
    EXPECT_TRUE(title(*model, 0).startsWith("T:All network-based"));
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
