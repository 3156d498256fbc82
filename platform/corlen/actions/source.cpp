#include "platform/corlen/actions/source.h"

#include <algorithm>

namespace Corlen {
namespace Actions {

Source::~Source() { emit sourceDestroyed(); }

QList<ActionData> Source::getActions() const { return m_Actions; }

int Source::getSourceType() const { return m_Type; }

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
    if (m_Sources.removeAll(source) == 0) return;
    disconnect(source, nullptr, this, nullptr);
    emit actionsChanged();
}

void SourceComposite::clearSources() {
    if (m_Sources.isEmpty()) return;
    for (const QPointer<Source>& source : m_Sources)
        if (source) disconnect(source, nullptr, this, nullptr);
    m_Sources.clear();
    emit actionsChanged();
}

ContactSourceComposite::ContactSourceComposite(QObject* parent) : SourceComposite(parent) {
    setSourceType(ContactSource);
}

QList<ActionData> ContactSourceComposite::getActions() const {
    const QList<ActionData> scripted = SourceComposite::getActions();
    if (!scripted.isEmpty()) return scripted;
    const QList<Source*> members = getSources();
    if (members.isEmpty()) return scripted;
    QList<ActionData> shared = members.first()->getActions();
    for (int i = 1; i < members.size(); ++i) {
        QList<int> ids;
        for (const ActionData& data : members.at(i)->getActions()) ids << data.getId();
        shared.erase(std::remove_if(shared.begin(), shared.end(),
                                    [&ids](const ActionData& data) { return !ids.contains(data.getId()); }),
                     shared.end());
    }
    return shared;
}

ActiveCommsSourceComposite::ActiveCommsSourceComposite(QObject* parent) : SourceComposite(parent) {
    setSourceType(ActiveCommsSource);
}

MixedSourceComposite::MixedSourceComposite(const Configuration::Config* config,
                                           ContactSourceComposite* contacts,
                                           ActiveCommsSourceComposite* activeComms,
                                           QObject* parent)
    : SourceComposite(parent), m_Config(config), m_Contacts(contacts), m_ActiveComms(activeComms) {
    setSourceType(MixedSource);
    for (Source* source : {static_cast<Source*>(contacts), static_cast<Source*>(activeComms)})
        if (source) connect(source, &Source::actionsChanged, this, &Source::actionsChanged);
}

QList<ActionData> MixedSourceComposite::getActions() const {
    QList<ActionData> actions;
    QList<int> ids;
    for (const Source* source : {static_cast<const Source*>(m_Contacts.data()),
                                 static_cast<const Source*>(m_ActiveComms.data())}) {
        if (!source) continue;
        for (const ActionData& data : source->getActions()) {
            if (ids.contains(data.getId())) continue;
            ids.append(data.getId());
            actions.append(data);
        }
    }
    return actions;
}

}  // namespace Actions
}  // namespace Corlen
