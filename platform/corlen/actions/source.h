#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/actions/action.h"

namespace Corlen {
namespace Actions {

// What actions apply to (a contact, a session, the application).
class Source : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Source() override;

public slots:
    virtual QList<Corlen::Actions::ActionData> getActions() const;
    virtual int getSourceType() const;
    virtual bool supportsIntersectedActions() const;

public:
    // Control face: what a plain source offers.
    void setActions(const QList<ActionData>& actions);

signals:
    void actionsChanged();
    void sourceDestroyed();

private:
    QList<ActionData> m_Actions;
};

// A source made of other sources.
class SourceComposite : public Source {
    Q_OBJECT
public:
    using Source::Source;

    QList<Source*> getSources() const;
    void addSource(Source* source);
    void removeSource(Source* source);

private:
    QList<QPointer<Source>> m_Sources;
};

}  // namespace Actions
}  // namespace Corlen
