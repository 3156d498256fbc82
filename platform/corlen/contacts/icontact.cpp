#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Contacts {
namespace {

QVariant gSelection;
int gInitializeCount = 0;
int gUpdateCount = 0;

}  // namespace

IContact::IContact(QObject* parent) : Corlen::Actions::Source(parent) {
    setSourceType(ContactSource);
}

void IContact::initializeFuriganaSelected(const QVariant& selection) {
    gSelection = selection;
    ++gInitializeCount;
}

void IContact::updateFuriganaSelected() { ++gUpdateCount; }

QVariant IContact::furiganaSelection() { return gSelection; }

int IContact::furiganaInitializeCount() { return gInitializeCount; }

int IContact::furiganaUpdateCount() { return gUpdateCount; }

void IContact::updateProperties(const QVariantMap& properties, const QVariantMap&) {
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        m_Properties.insert(it.key().toInt(), it.value());
}

void IContact::setGroupIds(const QList<int>& ids) {
    if (ids == m_GroupIds) return;
    m_GroupIds = ids;
    emit groupIdsChanged();
}

void IContact::joinGroup(int groupId) {
    m_Requests << QStringLiteral("join %1").arg(groupId);
    if (!m_GroupIds.contains(groupId)) setGroupIds(m_GroupIds + QList<int>{groupId});
}

void IContact::leaveGroup(int groupId) {
    m_Requests << QStringLiteral("leave %1").arg(groupId);
    QList<int> ids = m_GroupIds;
    if (ids.removeAll(groupId)) setGroupIds(ids);
}

QString IContact::getName() const {
    if (!m_Name.isEmpty() || !m_Temporary) return m_Name;
    for (const QString& name : m_TemporaryNames)
        if (!name.isEmpty()) return name;
    return QString();
}

}  // namespace Contacts
}  // namespace Corlen

namespace Corlen {
namespace Contacts {

bool IContact::setProperties(const QMap<Properties::Key, QVariant>& properties,
                             const QMap<Attributes::Key, QVariant>&, bool) {
    if (m_RefuseProperties) {
        m_RefuseProperties = false;
        return false;
    }
    m_KeyedProperties = properties;
    return true;
}

}  // namespace Contacts
}  // namespace Corlen
