#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
namespace Services {

// One availability rule of the user's service: what happens to incoming
// calls while the user is in the state.
class PresenceRulesData : public QObject {
    Q_OBJECT
public:
    enum PresenceAction { NoAction = 0, ForwardTo = 1, SilentAlertMode = 2, NoRules = 3 };
    Q_ENUM(PresenceAction)

    PresenceRulesData(int state, PresenceAction action, const QString& param, bool hasParam, QObject* parent)
        : QObject(parent), m_State(state), m_Action(action), m_Param(param), m_HasParam(hasParam) {}

    int state() const { return m_State; }
    PresenceAction action() const { return m_Action; }
    QString param() const { return m_Param; }
    bool hasParam() const { return m_HasParam; }
    void setAction(PresenceAction action) { m_Action = action; }
    void setParam(const QString& param) { m_Param = param; }

private:
    int m_State;
    PresenceAction m_Action;
    QString m_Param;
    bool m_HasParam;
};

}  // namespace Services

namespace Models {

// The rules as the core last read them, in the service's order.
class PresenceRules : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QList<Services::PresenceRulesData*> list() const { return findChildren<Services::PresenceRulesData*>(QString(), Qt::FindDirectChildrenOnly); }
};

}  // namespace Models

namespace Services {

// The presence rules of the user's service: fetched and written back in
// transactions whose state the preferences follow (2: ask again, 4: read).
class PresenceRulesHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(int transactionState READ transactionState NOTIFY transactionStateChanged)
public:
    // A rule as the service platform holds it.
    struct Rule {
        int state;
        PresenceRulesData::PresenceAction action;
        QString param;
        bool hasParam;
    };

    explicit PresenceRulesHandler(Sessions::SessionManagerBase* session, QObject* parent = nullptr)
        : QObject(parent), m_Session(session) {}

    int transactionState() const { return m_State; }
    Sessions::SessionManagerBase* session() const { return m_Session; }
    // Rebuilds the model from the rules the core carries out for the
    // session, else from the service platform's.
    void resetModel();
    QObject* getModel() { return &m_Model; }
    // Sends the model's rules as they now stand ("state:action:param" each);
    // rules the core carries out take effect at once.
    void setPresenceRules();

    // The service platform's seam: the rules it holds, which the next model
    // reads, and the state of the running transaction.
    static QList<Rule>& serverRules() {
        static QList<Rule> rules;
        return rules;
    }
    void setTransactionState(int state) {
        m_State = state;
        emit transactionStateChanged();
    }

public slots:
    // Asks the platform for its rules. The core answers at once for a
    // session whose rules it carries out; otherwise it reaches no platform,
    // so by default no answer comes.
    virtual void requestPresenceRules();

signals:
    void transactionStateChanged();

protected:
    virtual void sendPresenceRules(const QString& rules) { Q_UNUSED(rules) }

private:
    Sessions::SessionManagerBase* m_Session;
    int m_State = 0;
    Models::PresenceRules m_Model;
};

}  // namespace Services
}  // namespace Corlen
