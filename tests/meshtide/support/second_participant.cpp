// Another participant of a case's session, in a process of its own, so that
// it has a process-wide session manager, sharing manager and remote-control
// coordinator of its own (the frame buffer and the coordinator read the
// process-wide ones). Run offscreen (its pointer and clipboard are its own)
// unless it shares the desktop of the X server its case gave it.
//
//   meshtide_second_participant --description FILE --name NAME --user-id N
//                               --part PART [--part PART ...] [--leader]
//
// It joins with the description file the case wrote (naming the case's
// server) as a participant of that name and user id (leading the session
// with --leader), prints "joined FCID"
// once its channels are open, and then plays the parts named (see kParts).
// Each input line gets one answer: "me" is answered here ("me FCID"), any
// other line by the first part that takes it, else "error unknown line".
// Every printed line starts with kParticipantLinePrefix. It ends, leaving
// the session, when its standard input closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/support/desktop_sharer_part.h"
#include "tests/meshtide/support/loopback_session.h"
#include "tests/meshtide/support/participant_part.h"
#include "tests/meshtide/support/remote_controller_part.h"
#include "tests/meshtide/support/session_harness.h"
#include "tests/meshtide/support/share_viewer_part.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

using TestSupport::ParticipantContext;
using TestSupport::ParticipantPart;

namespace {

constexpr int kReadyMs = 20000;

using TPartFactory = std::function<std::unique_ptr<ParticipantPart>(ParticipantContext&)>;

// The parts by the name the arguments give. A new part is one row here (an
// object with run(line) fits through AnsweringPart) and its source in the
// program's target.
const std::map<QString, TPartFactory>& parts() {
    static const std::map<QString, TPartFactory> kParts = {
        {QStringLiteral("viewer"),
         [](ParticipantContext& context) { return std::make_unique<TestSupport::ShareViewerPart>(context); }},
        {QStringLiteral("sharer"),
         [](ParticipantContext& context) { return std::make_unique<TestSupport::DesktopSharerPart>(context); }},
        {QStringLiteral("controller"),
         [](ParticipantContext& context) {
             using TestSupport::RemoteControllerPart;
             return std::make_unique<TestSupport::AnsweringPart<RemoteControllerPart>>(
                 std::make_unique<RemoteControllerPart>(context.remoteControl));
         }},
    };
    return kParts;
}

// The standard input's lines while the event loop runs; the end of input
// once it closes.
class InputLines {
public:
    InputLines(std::function<void(const QString&)> onLine, std::function<void()> onEnd)
        : fNotifier(STDIN_FILENO, QSocketNotifier::Read), fOnLine(std::move(onLine)), fOnEnd(std::move(onEnd)) {
        QObject::connect(&fNotifier, &QSocketNotifier::activated, [this] { read(); });
    }

private:
    void read() {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            fNotifier.setEnabled(false);
            fOnEnd();
            return;
        }
        fPending.append(chunk, int(count));
        for (int end = fPending.indexOf('\n'); end >= 0; end = fPending.indexOf('\n')) {
            const QString line = QString::fromUtf8(fPending.left(end)).trimmed();
            fPending.remove(0, end + 1);
            if (!line.isEmpty()) fOnLine(line);
        }
    }

    QSocketNotifier fNotifier;
    QByteArray fPending;
    std::function<void(const QString&)> fOnLine;
    std::function<void()> fOnEnd;
};

struct TArguments {
    QString description;
    QString name;
    qint32 userId = 0;
    bool leader = false;
    QStringList parts;
};

bool parseArguments(int argc, char** argv, TArguments& arguments, QString& error) {
    QStringList words;
    for (int i = 0; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption description(QStringLiteral("description"), QString(), QStringLiteral("file"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("name"));
    const QCommandLineOption userId(QStringLiteral("user-id"), QString(), QStringLiteral("id"));
    const QCommandLineOption part(QStringLiteral("part"), QString(), QStringLiteral("part"));
    const QCommandLineOption leader(QStringLiteral("leader"));
    parser.addOptions({description, name, userId, part, leader});
    if (!parser.parse(words)) {
        error = parser.errorText();
        return false;
    }
    arguments.description = parser.value(description);
    arguments.name = parser.value(name);
    bool numeric = false;
    arguments.userId = parser.value(userId).toInt(&numeric);
    arguments.parts = parser.values(part);
    arguments.leader = parser.isSet(leader);
    if (arguments.description.isEmpty() || arguments.name.isEmpty() || !numeric || arguments.parts.isEmpty()) {
        error = QStringLiteral("needs --description, --name, --user-id and at least one --part");
        return false;
    }
    for (const QString& wanted : arguments.parts) {
        if (!parts().count(wanted)) {
            error = QStringLiteral("no part \"%1\"").arg(wanted);
            return false;
        }
    }
    return true;
}

// The session, its managers and the parts, from the join to the end of input.
class Participant {
public:
    explicit Participant(TestSupport::ParticipantOutput& output) : fOutput(output) {}

    ~Participant() {
        fParts.clear();
        fRemoteControl.reset();
        fSharing.reset();
        // Viewed shares and frame buffers go with deferred deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The others see the participant leave, not its connection lost.
        if (fHarness && TSessionMgr::fgSession->Leave()) fHarness->waitForEnd();
        fHarness.reset();
        delete TSessionMgr::fgSession;
        TSessionMgr::fgSession = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool join(const TArguments& arguments) {
        TSessionMgr::fgSession = new TSessionMgr(nullptr);
        TSessionMgr& session = *TSessionMgr::fgSession;
        fHarness = std::make_unique<Meshtide::Test::SessionHarness>(
            session, Meshtide::Test::SessionHarness::TServerElsewhere{});
        const bool joined = fHarness->start(arguments.description, [&](TSessionConfig& config) {
            config.fUserFullName = arguments.name;
            config.fUserID = arguments.userId;
            config.fRole = arguments.leader ? TSessionConfig::kRoleLeader : TSessionConfig::kRoleParticipant;
        });
        if (!joined || !TestSupport::spinUntil(
                           [&] { return session.fGroupMgr->fMyFCID != 0 && !session.GetMe().IsEmpty(); }, kReadyMs))
            return fail(QStringLiteral("the session was not joined"));
        // Built once the session has its transport, or they ask for no channel.
        fSharing = std::make_unique<TAppShareMgr>(nullptr);
        fRemoteControl = std::make_unique<TRemoteControlData>(nullptr);
        if (!TestSupport::spinUntil([&] { return fSharing->ready() > 0 && fRemoteControl->ready() > 0; }, kReadyMs))
            return fail(QStringLiteral("the channels did not open"));
        fContext = std::make_unique<ParticipantContext>(
            ParticipantContext{session, *fSharing, *fRemoteControl, fOutput});
        for (const QString& name : arguments.parts) fParts.push_back(parts().at(name)(*fContext));
        fOutput.line(QStringLiteral("joined %1").arg(ownId()));
        return true;
    }

    void answer(const QString& line) {
        if (line == QLatin1String("me")) {
            fOutput.line(QStringLiteral("me %1").arg(ownId()));
            return;
        }
        for (const std::unique_ptr<ParticipantPart>& part : fParts) {
            const QString reply = part->run(line);
            if (!reply.isEmpty()) {
                fOutput.line(reply);
                return;
            }
        }
        fOutput.line(QStringLiteral("error unknown line \"%1\"").arg(line));
    }

private:
    static long ownId() { return TSessionMgr::fgSession->GetMe().GetID(); }
    bool fail(const QString& reason) {
        fOutput.line(QStringLiteral("error ") + reason);
        return false;
    }

    TestSupport::ParticipantOutput& fOutput;
    std::unique_ptr<Meshtide::Test::SessionHarness> fHarness;
    std::unique_ptr<TAppShareMgr> fSharing;
    std::unique_ptr<TRemoteControlData> fRemoteControl;
    std::unique_ptr<ParticipantContext> fContext;
    std::vector<std::unique_ptr<ParticipantPart>> fParts;
};

}  // namespace

int main(int argc, char** argv) {
    TestSupport::ParticipantOutput output;
    TArguments arguments;
    QString error;
    if (!parseArguments(argc, argv, arguments, error)) {
        output.line(QStringLiteral("error ") + error);
        return 2;
    }
    // The sharer captures the X server its case gave it ($DISPLAY, never
    // the suite's); every other part keeps its pointer and clipboard apart.
    if (!arguments.parts.contains(QStringLiteral("sharer"))) qputenv("QT_QPA_PLATFORM", "offscreen");
    Meshtide::Test::TempUserHome home;
    TestSupport::EnsureGuiApplication();
    Meshtide::Test::nameLocalHostForLoopback();
    Meshtide::Test::useCaseTransport();
    int status = 0;
    {
        Participant participant(output);
        if (participant.join(arguments)) {
            InputLines input([&](const QString& line) { participant.answer(line); },
                             [] { QCoreApplication::exit(0); });
            status = QCoreApplication::exec();
        } else {
            status = 1;
        }
    }
    Meshtide::Test::forgetLocalHostName();
    return status;
}
