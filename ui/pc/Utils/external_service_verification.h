#pragma once

#include <QObject>
#include <QString>

namespace Utils {

// The emergency address verification against the configured service.
// Least form: keeps its settings and counts its runs; completed with the
// client service helpers.
class ExternalServiceVerification : public QObject {
    Q_OBJECT
public:
    explicit ExternalServiceVerification(QObject* parent = nullptr) : QObject(parent) {}

    void setUrl(const QString& url) { m_Url = url; }
    void setCredentials(const QString& user, const QString& password) {
        m_User = user;
        m_Password = password;
    }
    void setUseNewUrlFormat(bool useNewFormat) { m_NewUrlFormat = useNewFormat; }

    QString url() const { return m_Url; }
    QString user() const { return m_User; }
    bool hasPassword() const { return !m_Password.isEmpty(); }
    bool useNewUrlFormat() const { return m_NewUrlFormat; }
    int startCount() const { return m_Starts; }
    int updateCount() const { return m_Updates; }

public slots:
    void start() { ++m_Starts; }
    void update() { ++m_Updates; }

signals:
    void verificationFailed();

private:
    QString m_Url;
    QString m_User;
    QString m_Password;
    bool m_NewUrlFormat = false;
    int m_Starts = 0;
    int m_Updates = 0;
};

}  // namespace Utils
