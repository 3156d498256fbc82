#pragma once

#include "meshtide/bvutils/Logger.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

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
    // The texts of one type (the HTTP back-ends trace as debug), in order.
    QStringList texts(ELogType type) const;
    bool contains(const QString& text) const;

private slots:
    void onLogEvent(ELogType type, const QString& context, const QString& msg);

private:
    mutable QMutex m_lock;
    std::vector<TEntry> m_entries;
    std::vector<bool> m_previous;
};

}  // namespace Test
}  // namespace Meshtide
