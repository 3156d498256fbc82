#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/corlen/account_settings/call_center_agent_handler.h"
#include "ui/pc/Utils/Settings/Helpers/ring_signal_helper.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"

class QEvent;

namespace Corlen {
namespace Contacts {
class BlfController;
}
namespace Services {
class PresenceRulesHandler;
}  // namespace Services
}  // namespace Corlen

namespace Utils {
class SessionStateWatcherEnabler;
namespace Settings {

// The Services page: the team telephony window's options and its sound,
// the availability rules and the call-centre queues of the user's service.
class ServicesPageHandler : public PageContentProvider {
    Q_OBJECT
public:
    // One selectable call-centre agent state.
    struct AgentState {
        QString stateKey;
        QString name;
        QString description;
    };

    explicit ServicesPageHandler(QObject* parent);
    ~ServicesPageHandler() override;

    bool event(QEvent* event) override;
    void activate(bool active) override;
    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value section,
                                           const Corlen::Sessions::SessionManagerBase* manager,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;
    QString getErrorText(const SettingsItem& item, bool refresh) const override;
    QString getText(const SettingsItem& item, bool refresh) const override;
    bool setText(const SettingsItem& item, const QString& text) override;
    QStringList getValues(const SettingsItem& item, bool refresh) const override;
    // The no-rules, forward-to and silent-alert choices of an availability
    // state; empty, after an assertion, for a state without rules.
    QList<SettingsItemTextId::Value> presenceRuleStateToSubItemTextIds(int state) const;
    // The chosen agent state's description; empty without one.
    QString getCurrentQueuesStateDescription() const;
    // The queue a queue row's item stands for; null when it is gone.
    Corlen::Services::CallCenterAgentQueue* getCallCenterQueueFromItem(const SettingsItem& item) const;

signals:
    void activeCalls(bool active);
    void ringSignalsChanged(QStringList ringSignals);
    void ringSignalChanged(QString ringSignal);
    void openFileDialog(QString title, QString folder, QStringList nameFilters);
    void requestPresenceRules();
    void queuesStatusChanged(QString status);

private slots:
    void blfControllerAvailable();
    void blfControllerReady(bool available);
    void ringSignalFileSelected(QUrl url);
    void playRingSignal();
    // The availability rules section.
    void presenceRulesTransactionStateChanged();
    void presenceRuleChanged();
    void sendPresenceRulesRequest();
    void callCenterServiceAssigned(bool assigned);
    void callCenterQueuesReceived(QList<Corlen::Services::CallCenterAgentQueue*> queues);
    void callCenterQueueNameReceived(const QString& serviceUserId, const QString& name);
    void addCallCenterAgentItems();
    void queuesStateChanged();
    void uploadCallCenterDetails();
    void callCenterAgentDataPublished(bool published);

protected:
    // The page's presence rules, owned by the page; made anew for each build.
    virtual Corlen::Services::PresenceRulesHandler* createRulesHandler(
        Corlen::Sessions::SessionManagerBase* session);

private:
    QList<SettingsItem*> teamTelephonyItems(const Corlen::Sessions::SessionManagerBase* manager, QObject* parent);
    QList<SettingsItem*> presenceRulesItems(const Corlen::Sessions::SessionManagerBase* manager, QObject* parent);
    QList<SettingsItem*> queuesItems(const Corlen::Sessions::SessionManagerBase* manager, QObject* parent);
    const AgentState* currentAgentState() const;
    void connectBlfController(Corlen::Contacts::BlfController* controller);
    void updateRingSignals();
    void updateAgentStates();

    QPointer<Utils::SessionStateWatcherEnabler> m_RulesWatcher;
    QPointer<Utils::SessionStateWatcherEnabler> m_QueuesWatcher;
    QPointer<SettingsItem> m_TeamTelephonyColumn;
    Helpers::RingSignalHelper::RingSignalList m_RingSignals;
    QList<Helpers::XmlRingSignal> m_XmlRingSignals;
    QString m_CurrentRingSignal;
    QPointer<SettingsItem> m_RulesColumn;
    QPointer<Corlen::Services::PresenceRulesHandler> m_RulesHandler;
    QHash<SettingsItemTextId::Value, SettingsItem*> m_RuleItems;
    QHash<SettingsItemTextId::Value, QString> m_ForwardNumbers;
    QHash<SettingsItem*, QPointer<QObject>> m_RuleRecords;
    QPointer<Corlen::Services::CallCenterAgentHandler> m_CallCenterAgentHandler;
    QPointer<SettingsItem> m_QueuesColumn;
    QList<AgentState> m_AgentStates;
    int m_CurrentAgentState = -1;
    QList<Corlen::Services::CallCenterAgentQueue*> m_Queues;
    bool m_Active = false;
};

}  // namespace Settings
}  // namespace Utils

Q_DECLARE_METATYPE(QPointer<Corlen::Services::CallCenterAgentQueue>)
