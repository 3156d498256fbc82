#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/corlen/actions/action.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {
class IContact;
}
namespace Actions {

// What actions apply to (a contact, a session, the application).
class Source : public QObject {
    Q_OBJECT
public:
    // The kinds of source, by the core's numbers.
    enum Type {
        UnknownSource = 0,
        ContactSource = 1,
        SessionSource = 2,
        ApplicationMenuSource = 3,
        DefaultCallSource = 4,
        MixedSource = 5,
        ActiveCommsSource = 6,
    };
    Q_ENUM(Type)

    using QObject::QObject;
    ~Source() override;

public slots:
    virtual QList<Corlen::Actions::ActionData> getActions() const;
    virtual int getSourceType() const;
    virtual bool supportsIntersectedActions() const;

public:
    // The contact a call or chat on this source is with (a session's or a
    // history entry's party), or null.
    virtual Corlen::Contacts::IContact* partyContact() const { return nullptr; }

    // What a plain source offers and of which kind it is: the contacts,
    // sessions, chats and history entries set them for themselves.
    void setActions(const QList<ActionData>& actions);
    void setSourceType(int type) { m_Type = type; }
    // A value the source's actions carry (the kind of number a call
    // source dials).
    void setValue(const QVariant& value) { m_Value = value; }
    QVariant getValue() const { return m_Value; }
    // The number the source's call actions dial (one the user chose).
    void setNumber(const QString& number) { m_Number = number; }
    QString getNumber() const { return m_Number; }

signals:
    void actionsChanged();
    void sourceDestroyed();

private:
    QList<ActionData> m_Actions;
    int m_Type = UnknownSource;
    QVariant m_Value;
    QString m_Number;
};

// A source made of other sources; it offers what it is scripted to offer.
class SourceComposite : public Source {
    Q_OBJECT
public:
    using Source::Source;

    QList<Source*> getSources() const;
    void addSource(Source* source);
    void removeSource(Source* source);
    void clearSources();

private:
    QList<QPointer<Source>> m_Sources;
};

// The main window's selection of contacts and history entries. It offers
// what every member offers, in the first member's order; scripted actions
// (control face) win.
class ContactSourceComposite : public SourceComposite {
    Q_OBJECT
public:
    explicit ContactSourceComposite(QObject* parent = nullptr);

    QList<Corlen::Actions::ActionData> getActions() const override;
};

// The main window's selection of active communication sessions.
class ActiveCommsSourceComposite : public SourceComposite {
    Q_OBJECT
public:
    explicit ActiveCommsSourceComposite(QObject* parent = nullptr);
};

// Both selections at once: offers the actions of the contacts and of the
// sessions together, each id once, contacts' first.
class MixedSourceComposite : public SourceComposite {
    Q_OBJECT
public:
    MixedSourceComposite(const Corlen::Configuration::Config* config,
                         ContactSourceComposite* contacts, ActiveCommsSourceComposite* activeComms,
                         QObject* parent = nullptr);

    QList<Corlen::Actions::ActionData> getActions() const override;
    const Corlen::Configuration::Config* getConfig() const { return m_Config; }

private:
    const Corlen::Configuration::Config* m_Config;
    QPointer<ContactSourceComposite> m_Contacts;
    QPointer<ActiveCommsSourceComposite> m_ActiveComms;
};

}  // namespace Actions
}  // namespace Corlen
