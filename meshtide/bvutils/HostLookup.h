#pragma once

#include <QHostInfo>
#include <QString>

#include <functional>

// The library's one door to the system resolver. Lookups block the calling
// thread; tests install their own resolver so that no name server is asked.
class THostLookup {
public:
    using TResolver = std::function<QHostInfo(const QString& host)>;

    static QHostInfo Lookup(const QString& host);

    // An empty resolver restores the system's. Meant for tests: set it before
    // other threads look names up.
    static void SetResolver(TResolver resolver);

    // This machine's name, as the library asks for it (then resolved through
    // Lookup like any other name). Tests set their own; an empty name
    // restores the system's.
    static QString LocalHostName();
    static void SetLocalHostName(const QString& name);
};
