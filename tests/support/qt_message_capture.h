#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace TestSupport {

// Records what goes through Qt's message logger (qWarning, qCritical ...)
// while it lives, instead of printing it, from any thread. One at a time.
class QtMessageCapture {
public:
    struct TMessage {
        QtMsgType type;
        QString text;
    };

    QtMessageCapture();
    ~QtMessageCapture();

    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    // Only while no other thread logs; texts() takes the capture's lock.
    const std::vector<TMessage>& messages() const { return m_messages; }
    // The texts of the messages of one type, in order.
    QStringList texts(QtMsgType type) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    std::vector<TMessage> m_messages;
    QtMessageHandler m_previous;
};

}  // namespace TestSupport
