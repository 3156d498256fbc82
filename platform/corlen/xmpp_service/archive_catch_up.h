#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QXmppMessage.h>

class QTimer;
class QXmppMamManager;

namespace Corlen {
namespace XmppService {

class ArchivedMessages;

// What the server's archive (XEP-0313) kept since a moment: every page of
// the account's messages from then on, oldest first, so a new connection
// catches up with what the lost one never delivered. At most kMaxPages
// pages are followed; a page that does not come within kPageTimeoutMs (a
// server without an archive answers with an error the library passes
// over) ends the catch-up.
class ArchiveCatchUp : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;
    static constexpr int kMaxPages = 40;
    static constexpr int kPageTimeoutMs = 15000;

    // The manager asks and follows the pages; the results come read with
    // their archive ids.
    ArchiveCatchUp(QXmppMamManager& archive, ArchivedMessages& results, QObject* parent = nullptr);

    void start(const QDateTime& since);
    // Gives up on the pages still to come (the connection went).
    void cancel();
    bool running() const { return !m_Query.isEmpty(); }

signals:
    void message(const QXmppMessage& message);
    void finished();

private:
    void ask(const QString& after);
    void finish();

    QXmppMamManager& m_Archive;
    QDateTime m_Since;
    QString m_Query;
    QTimer* m_PageTimeout;  // a child
    int m_Pages = 0;
};

}  // namespace XmppService
}  // namespace Corlen
