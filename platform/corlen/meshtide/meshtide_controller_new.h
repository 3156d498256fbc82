#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/meshtide/meshtide_base.h"
#include "platform/corlen/utils/credentials/credentials.h"

namespace Corlen {
namespace Meshtide {

// The icons of the applications that can be shared.
class ApplicationIcons : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QImage getApplicationIcon(qlonglong pid) const { return m_Icons.value(pid); }
    // Control face.
    void setApplicationIcon(qlonglong pid, const QImage& icon) { m_Icons.insert(pid, icon); }
    // Control face: a new icon of the process has come.
    void announceIconLoaded(qlonglong pid) { emit iconLoaded(pid); }

signals:
    void iconLoaded(qlonglong pid);

private:
    QHash<qlonglong, QImage> m_Icons;
};

// The session's web-collaboration shares and what the share selector shows
// of them.
class MeshtideControllerNew : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Null where the platform gives no icons.
    ApplicationIcons* getApplicationIcons() const { return m_Icons; }
    // The share with that id, or null.
    MeshtideBase* getMeshtide(const QString& shareId) const { return m_Shares.value(shareId); }

    // The collaboration service signs in again with the stored record;
    // previous is the entry of that kind before the change. This core's
    // collaboration service reads the stored record at its next sign-in.
    virtual void updateCredentials(const Corlen::Utils::Credentials::UserCredentials& record,
                                   const Corlen::Utils::Credentials::CredentialsData& previous,
                                   Corlen::Utils::Credentials::Type type) {
        Q_UNUSED(record) Q_UNUSED(previous) Q_UNUSED(type)
    }

    // The platform's seam: its icons and the shares it holds.
    void setApplicationIcons(ApplicationIcons* icons) { m_Icons = icons; }
    void addShare(const QString& shareId, MeshtideBase* share) { m_Shares.insert(shareId, share); }

private:
    QPointer<ApplicationIcons> m_Icons;
    QHash<QString, QPointer<MeshtideBase>> m_Shares;
};

}  // namespace Meshtide
}  // namespace Corlen
