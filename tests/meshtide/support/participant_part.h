#pragma once

// The seam of the second participant program (second_participant.cpp): the
// parts it plays, chosen by its arguments, what they reach, and where their
// lines go.
#include <QMutex>
#include <QString>

#include <memory>
#include <utility>

class TAppShareMgr;
class TRemoteControlData;
class TSessionMgr;

namespace TestSupport {

// Every line the program prints starts with this, so that a test tells them
// from the sanitizer's and Qt's lines in the same log.
constexpr char kParticipantLinePrefix[] = "@@ ";

// The program's standard output: whole lines, from any thread.
class ParticipantOutput {
public:
    void line(const QString& text);

private:
    QMutex fLock;
};

// What a part reaches: the program's own process-wide session manager,
// sharing manager and remote-control coordinator, and its output.
struct ParticipantContext {
    TSessionMgr& session;
    TAppShareMgr& sharing;
    TRemoteControlData& remoteControl;
    ParticipantOutput& output;
};

// One role of the program (the share viewer, the remote controller ...). It
// reports on the output as things happen, and answers the input lines the
// program does not take itself: each line goes to the parts in the order of
// the arguments until one answers.
class ParticipantPart {
public:
    virtual ~ParticipantPart() = default;
    // One answer line, or empty when the line is not this part's.
    virtual QString run(const QString& line) = 0;
};

// An object with QString run(const QString&) as a part: it answers every
// line, so it comes last among the parts.
template <class TLines>
class AnsweringPart : public ParticipantPart {
public:
    explicit AnsweringPart(std::unique_ptr<TLines> lines) : fLines(std::move(lines)) {}
    QString run(const QString& line) override { return fLines->run(line); }

private:
    std::unique_ptr<TLines> fLines;
};

}  // namespace TestSupport
