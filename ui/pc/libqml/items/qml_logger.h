#pragma once

#include <QObject>

class QMessageLogContext;
class QString;

namespace QML {

// Bridges QML's console messages into the program's log. Least form;
// completed with the QML items.
class Logger : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the text was a message of this logger and has been logged.
    static bool log(const QString& text, const QMessageLogContext* context);
};

}  // namespace QML
