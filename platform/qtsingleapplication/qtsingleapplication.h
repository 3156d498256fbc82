#pragma once

#include <QApplication>
#include <QString>

class QLocalServer;

// One instance of the program per user. The first instance listens on a local
// socket in the user's private runtime folder; a later one finds it there,
// can hand it a message and exits. Another user's instance is never found,
// and a socket left behind by a crashed instance is taken over.
class QtSingleApplication : public QApplication {
    Q_OBJECT
public:
    QtSingleApplication(const QString& id, int& argc, char** argv);
    ~QtSingleApplication() override;

    QString id() const { return m_Id; }
    // True when another instance with the same id runs for this user.
    bool isRunning() const { return m_Running; }
    // Sends the text to the running instance and waits at most timeout ms
    // for it to arrive; false when no instance took it.
    bool sendMessage(const QString& message, int timeout = 5000);
    // The socket the instances meet at.
    QString serverName() const { return m_ServerName; }

signals:
    void messageReceived(const QString& message);

private slots:
    void receiveConnection();

private:
    bool connectsToRunningInstance(int timeout) const;

    QString m_Id;
    QString m_ServerName;
    QLocalServer* m_Server = nullptr;
    bool m_Running = false;
};
