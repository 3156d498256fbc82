#include "platform/corlen/xmpp_service/archive_catch_up.h"

#include <QTimer>
#include <QXmppMamManager.h>
#include <QXmppResultSet.h>

#include "ovra/core/log.h"
#include "platform/corlen/xmpp_service/archived_messages.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/archive_catch_up")

namespace Corlen {
namespace XmppService {

ArchiveCatchUp::ArchiveCatchUp(QXmppMamManager& archive, ArchivedMessages& results, QObject* parent)
    : QObject(parent), m_Archive(archive), m_PageTimeout(new QTimer(this)) {
    m_PageTimeout->setSingleShot(true);
    m_PageTimeout->setInterval(kPageTimeoutMs);
    connect(m_PageTimeout, &QTimer::timeout, this, [this] {
        OVRA_WARN << "The archive did not answer; what the lost connection missed stays missing";
        finish();
    });
    connect(&results, &ArchivedMessages::message, this,
            [this](const QString& query, const QXmppMessage& found) {
                if (!m_Query.isEmpty() && query == m_Query) emit message(found);
            });
    connect(&m_Archive, &QXmppMamManager::resultsRecieved, this,
            [this](const QString& query, const QXmppResultSetReply& page, bool complete) {
                if (m_Query.isEmpty() || query != m_Query) return;
                if (complete || page.last().isEmpty() || m_Pages >= kMaxPages) {
                    if (!complete) OVRA_WARN << "Catching up from the archive stopped after " << m_Pages << " pages";
                    finish();
                    return;
                }
                ask(page.last());
            });
}

void ArchiveCatchUp::start(const QDateTime& since) {
    m_Since = since;
    m_Pages = 0;
    ask(QString());
}

void ArchiveCatchUp::cancel() {
    m_PageTimeout->stop();
    m_Query.clear();
}

void ArchiveCatchUp::finish() {
    cancel();
    emit finished();
}

void ArchiveCatchUp::ask(const QString& after) {
    QXmppResultSetQuery page;
    page.setMax(kPageSize);
    if (!after.isEmpty()) page.setAfter(after);
    ++m_Pages;
    m_Query = m_Archive.retrieveArchivedMessages(QString(), QString(), QString(), m_Since, QDateTime(), page);
    if (m_Query.isEmpty()) {
        OVRA_WARN << "The archive could not be asked for what came while the connection was lost";
        finish();
        return;
    }
    m_PageTimeout->start();
}

}  // namespace XmppService
}  // namespace Corlen
