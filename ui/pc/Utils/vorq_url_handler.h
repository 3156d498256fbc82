#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

// Keeps a "vorq:" URL until a session can act on it. Least form; completed
// with the client service helpers.
class VorqUrlHandler : public QObject {
    Q_OBJECT
public:
    explicit VorqUrlHandler(const QString& url, QObject* parent = nullptr)
        : QObject(parent), m_Url(url) {}

    void initialize(const Corlen::Sessions::SessionManagerBase* session) {
        m_Session = session;
        ++m_Initialized;
    }

    QString url() const { return m_Url; }
    int initializeCount() const { return m_Initialized; }

private:
    QString m_Url;
    const Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    int m_Initialized = 0;
};

}  // namespace Utils
