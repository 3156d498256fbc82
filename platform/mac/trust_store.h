#pragma once

#include <QList>
#include <QSslCertificate>

namespace Mac {

// The desktop's CA list for every TLS connection: the system's certificates
// and the trusted folder's, without the denied folder's (trust_settings.h).
// It is handed to libovra and libmeshtide through their CA list
// (trust/ca_list.h). Reading the system store costs a good part of start-up,
// so start-up reads it on a thread of its own; the list is announced first,
// so a connection that starts while the thread runs waits for it.
class TrustStore {
public:
    using SystemSource = QList<QSslCertificate> (*)();

    // Builds the list on this thread and hands it over.
    static void load();
    // The same on a thread of its own; the system certificates come from
    // the source (the system store when null).
    static void loadInBackground(SystemSource source = nullptr);
    // Blocks until a background load is done; returns at once when none runs.
    static void waitUntilLoaded();
};

}  // namespace Mac
