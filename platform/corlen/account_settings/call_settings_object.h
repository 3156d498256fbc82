#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace Corlen {
namespace Services {

// One call service of the user as the server keeps it. Every change is a
// request: done turns false while it runs; the server's answer brings the
// new state (or an error) and done true again.
class CallSettingsObject : public QObject {
    Q_OBJECT
public:
    enum Type {
        DoNotDisturb = 1,
        CallForwardingAlways = 2,
        CallForwardingBusy = 3,
        CallForwardingNotReachable = 4,
        CallForwardingNoAnswer = 5,
        RemoteOffice = 6,
        Anywhere = 7,
        SimultaneousRing = 8,
        HideNumber = 9,
        CallWaiting = 10,
        AnonymousCallRejection = 11,
        AutomaticCallback = 12,
    };
    Q_ENUM(Type)

    CallSettingsObject(Type type, QObject* parent);

    Type getType() const { return m_Type; }
    bool getActive() const { return m_Active; }
    bool getDone() const { return m_Done; }
    // The kind of the last request's error (0: none), with its code and text.
    int getError(int& code, QString& text) const;
    QString getForwardToPhoneNumber() const { return m_ForwardTo; }
    // Negative for a service without a ring count.
    int getNumberOfRings() const { return m_Rings; }
    QString getRemoteOfficeNumber() const { return m_RemoteOffice; }

    // A service the core carries out itself: a request takes effect at
    // once, with no server to wait for.
    void setAppliedAtOnce(bool atOnce) { m_AppliedAtOnce = atOnce; }

    // Requests; a value equal to the current one sends nothing.
    void setActive(bool active);
    void setForwardToPhoneNumber(const QString& number);
    void setNumberOfRings(int rings);
    void setRemoteOfficeNumber(const QString& number);

    // Asks the platform for the service's state again.
    virtual void fetch();

    // The platform's seam, its answers. The running request succeeds: its
    // value becomes the state.
    void completeRequest();
    // The running request fails with that error.
    void failRequest(int kind, int code, const QString& text);
    // The server reports a state of its own (a fetch's answer, a change elsewhere).
    void reportActive(bool active);
    void reportForwardToPhoneNumber(const QString& number);
    void reportNumberOfRings(int rings);
    void reportRemoteOfficeNumber(const QString& number);
    void reportError(int kind, int code, const QString& text);
    void setDone(bool done);

signals:
    void activeChanged(bool active);
    void doneChanged(bool done);
    void errorChanged(int kind, int code, const QString& text);
    void forwardToPhoneNumberChanged(const QString& number);
    void numberOfRingsChanged(int rings);
    void remoteOfficeNumberChanged(const QString& number);

protected:
    // A request for the platform that keeps the service ("active true",
    // "forward +49...", "rings 4", "remote +49..."). This core reaches no
    // such platform: a request waits for an answer through the seam, or
    // one applied at once takes effect at once.
    virtual void sendRequest(const QString& entry);

private:
    // Starts a request that completeRequest() applies.
    void request(const QString& entry, std::function<void()> apply);

    Type m_Type;
    bool m_Active = false;
    bool m_Done = true;
    int m_ErrorKind = 0;
    int m_ErrorCode = 0;
    QString m_ErrorText;
    QString m_ForwardTo;
    int m_Rings;
    QString m_RemoteOffice;
    std::function<void()> m_Pending;
    bool m_AppliedAtOnce = false;
};

}  // namespace Services
}  // namespace Corlen
