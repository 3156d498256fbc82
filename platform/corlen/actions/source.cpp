#include "platform/corlen/actions/source.h"

namespace Corlen {
namespace Actions {

Source::~Source() { emit sourceDestroyed(); }

QList<ActionData> Source::getActions() const { return m_Actions; }

int Source::getSourceType() const { return 0; }

bool Source::supportsIntersectedActions() const { return false; }

void Source::setActions(const QList<ActionData>& actions) {
    m_Actions = actions;
    emit actionsChanged();
}

QList<Source*> SourceComposite::getSources() const {
    QList<Source*> result;
    for (const QPointer<Source>& source : m_Sources)
        if (source) result.append(source);
    return result;
}

void SourceComposite::addSource(Source* source) {
    if (!source || m_Sources.contains(source)) return;
    m_Sources.append(source);
    connect(source, &Source::actionsChanged, this, &Source::actionsChanged);
    emit actionsChanged();
}

void SourceComposite::removeSource(Source* source) {
    if (m_Sources.removeAll(source) > 0) emit actionsChanged();
}

}  // namespace Actions
}  // namespace Corlen
