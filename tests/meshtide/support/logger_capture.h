#pragma once

#include "meshtide/bvutils/Logger.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Meshtide {
namespace Test {

// Every entry of TLogger while it lives, with every type switched on, from
// any thread. Restores the logger's types when it ends. One at a time.
class LoggerCapture : public QObject {
    Q_OBJECT

public:
    struct TEntry {
        ELogType type;
        QString context;
        QString text;
    };

    LoggerCapture();
    ~LoggerCapture() override;

    std::vector<TEntry> entries() const;
    // The texts of one context ("Transport", ...), in order.
    QStringList texts(const QString& context) const;
    // Every entry's text, in order.
    QStringList allTexts() const;
    bool contains(const QString& text) const;

private:
    // Owned by the connection's functor as well: a thread that was already
    // delivering an entry when the capture went still writes somewhere alive.
    struct Recorded {
        // Whichever thread ends it, after the last entry written under the lock.
        ~Recorded();
        QMutex lock;
        std::vector<TEntry> entries;
    };
    std::shared_ptr<Recorded> m_recorded = std::make_shared<Recorded>();
    QMetaObject::Connection m_connection;
    std::vector<bool> m_previous;
};

}  // namespace Test
}  // namespace Meshtide
