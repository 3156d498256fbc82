#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/utils/credentials/credentials.h"

namespace Corlen {
namespace Meshtide {

// The icons of the applications that can be shared.
class ApplicationIcons : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // None (null) where the platform loads no icons, as in this core: the
    // previews then show the icon the window carries.
    virtual QImage getApplicationIcon(qlonglong pid) const {
        Q_UNUSED(pid)
        return QImage();
    }

signals:
    // A new icon of the process has come.
    void iconLoaded(qlonglong pid);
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
