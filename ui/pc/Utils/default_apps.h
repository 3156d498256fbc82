#pragma once

#include <QStandardPaths>
#include <QString>

namespace Utils {

// Whether the user has a program for a URL scheme, so that actions which
// hand work to another program are offered only when one exists.
class DefaultApps {
public:
    // The scheme is given without the colon. "mailto" also counts as set
    // when the system's mail application is installed.
    static bool isDefaultAppSetForProtocol(const QString& protocol);

private:
    // The path of name in one of the system's locations; empty when absent.
    static QString lookupFileOrFolderFromSystem(QStandardPaths::StandardLocation location,
                                                const QString& name,
                                                QStandardPaths::LocateOptions options);
    // The program registered for the scheme; empty when none is.
    static QString registeredHandler(const QString& protocol);
};

}  // namespace Utils
