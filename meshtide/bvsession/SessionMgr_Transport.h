#pragma once

#include <QList>
#include <QThread>

#include "meshtide/bvsession/ContentType.h"

class TSessionMgr;
class TSessionTransport;

// The thread a joined session's transport lives on: run() creates the
// transport, connects it to the manager, joins and runs the event loop
// until the manager stops it.
class TSessionMgr_XportThread : public QThread {
    Q_OBJECT

public:
    explicit TSessionMgr_XportThread(TSessionMgr* manager);

    // The bundle size of the "Network" settings for a session with or
    // without conferencing.
    static int BundleSize(bool conferencing);
    // Each of the transport's signals reaches the manager's slot of the same
    // name; false when one connection could not be made.
    static bool ConnectTransport(const QObject* transport, const TSessionMgr* manager);

    // Null until run() created it and again once run() ends; read under the
    // manager's transport lock.
    TSessionTransport* transport = nullptr;
    TSessionMgr* const manager;
    // What the join announces, taken on the manager's thread before the
    // thread starts: the manager's thread owns the configuration's lists.
    QList<TContentType> joinContentTypes;
    QList<TAgendaItem> joinAgendaItems;

protected:
    void run() override;

private:
    bool JoinSession();
};
