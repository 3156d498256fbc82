#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/corlen/media_engine/call_base.h"

namespace TestSupport {

// A call with no service behind it that keeps what the windows asked of it,
// in order, for the cases about the windows' side of a call.
class RecordingCall : public Corlen::MediaEngine::CallBasePtr {
public:
    using CallBasePtr::CallBasePtr;
    using CallBasePtr::close;

    void toggleHold() override { ++m_HoldToggles; }
    void close(int reason) override { m_Closes.append(reason); }
    void accept() override { m_Answers << QStringLiteral("accept"); }
    void acceptAudioOnly() override { m_Answers << QStringLiteral("acceptAudioOnly"); }
    void decline() override { m_Answers << QStringLiteral("decline"); }
    void sendDTMF(int tone) override { m_Dtmf << tone; }
    void appendDTMFSequence(const QString& sequence) override { m_DtmfSequences << sequence; }
    void transfer(const QString& target) override { m_Transfers << target; }
    void pushToExecutive() override { ++m_Pushes; }
    void confirmCall() override { ++m_Confirmations; }

    // What the user did with the call, in order ("accept", "acceptAudioOnly",
    // "decline").
    QStringList answers() const { return m_Answers; }
    QList<int> sentDtmf() const { return m_Dtmf; }
    QStringList sentDtmfSequences() const { return m_DtmfSequences; }
    QStringList transfers() const { return m_Transfers; }
    // The arguments close() was called with, in order.
    QList<int> closes() const { return m_Closes; }
    int holdToggles() const { return m_HoldToggles; }
    int pushesToExecutive() const { return m_Pushes; }
    int confirmations() const { return m_Confirmations; }

    // The double behind a window's call handle; null for another kind of call.
    static RecordingCall* of(Corlen::MediaEngine::CallBasePtr* call) {
        return dynamic_cast<RecordingCall*>(call);
    }

private:
    QStringList m_Answers;
    QList<int> m_Dtmf;
    QStringList m_DtmfSequences;
    QStringList m_Transfers;
    QList<int> m_Closes;
    int m_HoldToggles = 0;
    int m_Pushes = 0;
    int m_Confirmations = 0;
};

}  // namespace TestSupport
