#pragma once

#include <QHash>
#include <QImage>
#include <QStringList>

#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"

namespace TestSupport {

// A collaboration share keeping what the windows asked of it, with the
// preview, the error reports and the participant removal a platform would
// give.
class RecordingShare : public Corlen::Meshtide::MeshtideBase {
public:
    using MeshtideBase::MeshtideBase;

    bool canRemoveParticipants() const override { return m_CanRemove; }
    void removeParticipant(const QString& imAddress) override { m_Removed << imAddress; }
    bool reportsPyraErrors() const override { return m_ReportsPyraErrors; }
    void completeLeaving() override { ++m_LeavingCompletions; }
    void acceptParticipantSession() override { ++m_Accepted; }
    void rejectParticipantSession() override { ++m_Rejected; }
    QImage getPreviewImage() const override { return m_Preview; }

    void setPreviewImage(const QImage& preview) { m_Preview = preview; }
    void setCanRemoveParticipants(bool can) { m_CanRemove = can; }
    void setReportsPyraErrors(bool reports) { m_ReportsPyraErrors = reports; }
    QStringList removedParticipants() const { return m_Removed; }
    int leavingCompletions() const { return m_LeavingCompletions; }
    int acceptedParticipantSessions() const { return m_Accepted; }
    int rejectedParticipantSessions() const { return m_Rejected; }

private:
    QStringList m_Removed;
    int m_LeavingCompletions = 0;
    int m_Accepted = 0;
    int m_Rejected = 0;
    QImage m_Preview;
    bool m_CanRemove = false;
    bool m_ReportsPyraErrors = false;
};

// Application icons as a platform would load them.
class StagedApplicationIcons : public Corlen::Meshtide::ApplicationIcons {
public:
    using ApplicationIcons::ApplicationIcons;

    QImage getApplicationIcon(qlonglong pid) const override { return m_Icons.value(pid); }
    void setApplicationIcon(qlonglong pid, const QImage& icon) { m_Icons.insert(pid, icon); }

private:
    QHash<qlonglong, QImage> m_Icons;
};

}  // namespace TestSupport
