#pragma once

#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace PyraClient {

// The signals of every future; a template cannot declare them itself.
class FutureBase : public QObject {
    Q_OBJECT
public:
    enum State { Pending = 0, Succeeded = 1, Failed = 2 };

    using QObject::QObject;

    int state() const {
        QMutexLocker lock(&m_Mutex);
        return m_State;
    }

signals:
    // Emitted once when a pending future finishes, from the thread that
    // finished it.
    void success();
    void failure();

protected:
    mutable QMutex m_Mutex;
    int m_State = Pending;
};

// A result the library delivers later, possibly from one of its threads.
template <class T>
class Future : public FutureBase {
public:
    using FutureBase::FutureBase;

    T result() const {
        QMutexLocker lock(&m_Mutex);
        return m_Result;
    }

    // Finishes the future (the picture source does), from any thread. A finished future
    // stays as it is.
    void complete(const T& result) {
        {
            QMutexLocker lock(&m_Mutex);
            if (m_State != Pending) return;
            m_Result = result;
            m_State = Succeeded;
        }
        emit success();
    }
    void fail() {
        {
            QMutexLocker lock(&m_Mutex);
            if (m_State != Pending) return;
            m_State = Failed;
        }
        emit failure();
    }

private:
    T m_Result;
};

}  // namespace PyraClient
