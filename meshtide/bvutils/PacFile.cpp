#include "meshtide/bvutils/PacFile.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/PacNatives.h"
#include "meshtide/bvutils/PublicSuffix.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/qhttp.h"

#include <QEventLoop>
#include <QFile>
#include <QMessageLogger>
#include <QScriptEngine>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

TWebAddress TPacFile::fgLocalAddress;

namespace {

const char* const kSource = "meshtide/bvutils/PacFile";

// How long one fetch request may take, restarted on each redirect.
const TTiming::TInterval kFetchWait("TPacFile/FetchWait", 10000);
// How long one evaluation of a downloaded script may run.
const TTiming::TInterval kEvaluationLimit("TPacFile/EvaluationLimit", 5000);

constexpr int kMaxRedirects = 5;
// INI-style texts followed before a load gives up.
constexpr int kMaxIndirections = 5;

const QString kWpadTemplate = QStringLiteral("http://wpad%1/wpad.dat");

}  // namespace

#define PAC_DEBUG() QMessageLogger(kSource, __LINE__, Q_FUNC_INFO).debug().noquote().nospace()

// The script engine, on a thread of its own. An evaluation that runs past
// the limit is aborted by a timer of that thread, which the engine's periodic
// event processing lets fire; nothing else lives on the thread, so no other
// event runs meanwhile. (An agent that checks the clock at each statement
// never sees a loop with an empty body.)
class TPacEvaluator : public QObject {
public:
    TPacEvaluator() = default;
    ~TPacEvaluator() override = default;

    // Both run on the evaluator's thread.
    bool IsBusy() const { return fEngine && fEngine->isEvaluating(); }

    void Build(bool functionMode) {
        delete fEngine;
        fEngine = new QScriptEngine(this);
        // Nothing of the engine's own beyond ECMAScript.
        QScriptValue global = fEngine->globalObject();
        for (const char* name : {"print", "gc", "version"}) {
            global.setProperty(QLatin1String(name), QScriptValue());
        }
        TPacNatives::Install(*fEngine, functionMode);
        fEngine->setProcessEventsInterval(kEvaluationCheck);
        fFunctionMode = functionMode;
        if (!fDeadline) {
            fDeadline = new QTimer(this);
            fDeadline->setSingleShot(true);
            QObject::connect(fDeadline, &QTimer::timeout, this, [this] {
                if (!fEngine->isEvaluating()) return;
                fAborted = true;
                fEngine->abortEvaluation();
            });
        }
    }

    // The answer, or false with the engine's report logged.
    bool Evaluate(const QString& program, QString& answer) {
        QScriptValue result = Run(program);
        if (fEngine->hasUncaughtException() && !fFunctionMode && !fAborted) {
            const QScriptValue exception = fEngine->uncaughtException();
            if (exception.isError() && exception.toString().contains(QLatin1String("myIpAddress"))) {
                Build(true);
                result = Run(program);
            }
        }
        if (fAborted) {
            PAC_DEBUG() << QString::asprintf("uncaught exception at line %d: %s", fAbortLine,
                                             "evaluation aborted after its time limit");
            return false;
        }
        if (fEngine->hasUncaughtException()) {
            PAC_DEBUG() << QString::asprintf("uncaught exception at line %d: %s",
                                             fEngine->uncaughtExceptionLineNumber(),
                                             qPrintable(fEngine->uncaughtException().toString()));
            PAC_DEBUG() << "Backtrace:";
            for (const QString& line : fEngine->uncaughtExceptionBacktrace()) PAC_DEBUG() << line;
            fEngine->clearExceptions();
            return false;
        }
        answer = result.toString();
        return true;
    }

private:
    QScriptValue Run(const QString& program) {
        fAborted = false;
        fDeadline->start(kEvaluationLimit.Interval());
        QScriptValue result = fEngine->evaluate(program, QString(), 1);
        fDeadline->stop();
        if (fAborted) {
            fAbortLine = fEngine->hasUncaughtException() ? fEngine->uncaughtExceptionLineNumber() : 0;
            fEngine->clearExceptions();
        }
        return result;
    }

    // How often a running script lets the deadline be checked, in ms.
    static constexpr int kEvaluationCheck = 20;

    QScriptEngine* fEngine = nullptr;
    QTimer* fDeadline = nullptr;
    bool fFunctionMode = false;
    bool fAborted = false;
    int fAbortLine = 0;
};

TPacFile::TPacFile(QObject* parent)
    : QObject(parent),
      fHttp(new QHttp(this)),
      fFetchTimer(new QTimer(this)),
      fFetchLoop(new QEventLoop(this)),
      fEvaluatorThread(new QThread(this)),
      fEvaluator(new TPacEvaluator) {
    fEvaluator->moveToThread(fEvaluatorThread);
    fEvaluatorThread->start();
    connect(fHttp, &QHttp::done, this, &TPacFile::OnHttpDone);
    fFetchTimer->setSingleShot(true);
    connect(fFetchTimer, &QTimer::timeout, this, &TPacFile::OnHttpTimeout);
    CreateScriptEngine(false);
    if (fgLocalAddress.IsEmpty()) {
        fgLocalAddress = TWebAddress(THostLookup::LocalHostName(), 0);
        fgLocalAddress.ResolveAddress();
    }
}

TPacFile::~TPacFile() {
    // The evaluator's objects end on its own thread.
    ThreadLocks::CallAndWait(fEvaluator, [this] { delete fEvaluator; });
    fEvaluatorThread->quit();
    fEvaluatorThread->wait();
}

bool TPacFile::LoadPacFile(QString address) {
    PAC_DEBUG() << "LoadPacFile" << " :\"" << address << "\"";
    bool loaded = false;
    if (fgLocalAddress.GetResolvedAddressCount() > 0) {
        for (int indirections = 0; indirections <= kMaxIndirections; ++indirections) {
            QString text;
            bool fetched;
            if (!address.isEmpty()) {
                fetched = GetContentsFromUrl(address, text);
            } else {
                QString host = THostLookup::LocalHostName();
                if (host.isEmpty()) {
                    unsigned short port = 0;
                    host = fgLocalAddress.GetAddress(port);
                }
                fetched = FindPacUsingWpad(host, text);
            }
            if (!fetched) break;
            if (!text.startsWith(QLatin1Char('['))) {
                fScriptAddress = address;
                fScript = text;
                PAC_DEBUG() << "LoadPacFile" << "Parsed PAC contents: \"" << fScript << "\"";
                loaded = true;
                break;
            }
            // An INI-style text names the real script.
            text.remove(QLatin1Char('\r'));
            const QString sectionStart = QStringLiteral("[URL]\n");
            const int start = text.indexOf(sectionStart);
            QString section;
            if (start >= 0) {
                const int next = text.indexOf(QStringLiteral("\n["), start + sectionStart.size());
                section = next < 0 ? text.mid(start) : text.mid(start, next + 1 - start);
            }
            const QString key = QStringLiteral("AutoConfigJSURL=");
            const int at = section.indexOf(key);
            if (at < 0) break;
            const int valueStart = at + key.size();
            const int lineEnd = section.indexOf(QLatin1Char('\n'), valueStart);
            address = section.mid(valueStart, lineEnd < 0 ? -1 : lineEnd - valueStart);
            if (address.isEmpty()) break;
        }
    }
    PAC_DEBUG() << "LoadPacFile" << " Loading PAC file successful:" << (loaded ? "true" : "false");
    return loaded;
}

bool TPacFile::GetContentsFromUrl(const QString& address, QString& text) {
    PAC_DEBUG() << "GetContentsFromUrl" << " :" << address;
    bool success = false;
    if (!address.isEmpty()) {
        if (!address.startsWith(QLatin1String("http://")) &&
            !address.startsWith(QLatin1String("https://")) && QFile::exists(address)) {
            QFile file(address);
            if (file.open(QIODevice::ReadOnly)) {
                text = QString::fromUtf8(file.readAll());
                success = !text.isEmpty();
            }
        }
        if (!success) {
            const QUrl url(address, QUrl::TolerantMode);
            if (url.isValid() && !url.isRelative()) {
                fReceived.clear();
                SendNetworkRequest(url);
                fFetchTimer->start(kFetchWait.Interval());
                fFetchLoop->exec();
                text = fReceived;
                success = !text.isEmpty();
                PAC_DEBUG() << "PAC fetch contents received: " << text;
            }
        }
    }
    PAC_DEBUG() << "PAC fetch successful: " << (success ? "true" : "false");
    return success;
}

void TPacFile::SendNetworkRequest(QUrl url) const {
    PAC_DEBUG() << "PAC fetch request sent to: \"" << url.host() << "\" " << url.port();
    const bool https = url.scheme() == QLatin1String("https");
    fHttp->setHost(url.host(QUrl::FullyDecoded),
                   https ? QHttp::ConnectionModeHttps : QHttp::ConnectionModeHttp,
                   quint16(qMax(0, url.port())));
    QHttpRequestHeader header(
        QStringLiteral("GET"),
        QString::fromLatin1(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)));
    header.setValue(QStringLiteral("Host"), url.host());
    fHttp->request(header);
}

void TPacFile::EndFetch(const QString& received) {
    fReceived = received;
    fRedirectCount = 0;
    fFetchLoop->exit();
}

void TPacFile::OnHttpDone(bool error) {
    fFetchTimer->stop();
    if (error) {
        EndFetch(QString());
        return;
    }
    const int status = fHttp->lastResponse().statusCode();
    PAC_DEBUG() << "PAC fetch response code: " << status;
    if (status == 200) {
        EndFetch(QString::fromUtf8(fHttp->readAll()));
    } else if (status >= 301 && status <= 399 && fRedirectCount < kMaxRedirects) {
        HandleRedirection();
    } else {
        EndFetch(QString());
    }
}

void TPacFile::HandleRedirection() {
    const QHttpResponseHeader response = fHttp->lastResponse();
    if (!response.hasKey(QStringLiteral("location"))) {
        EndFetch(QString());
        return;
    }
    fReceived.clear();
    SendNetworkRequest(QUrl(response.value(QStringLiteral("location")), QUrl::TolerantMode));
    fFetchTimer->start(kFetchWait.Interval());
    ++fRedirectCount;
}

void TPacFile::OnHttpTimeout() {
    fRedirectCount = 0;
    fHttp->abort();
}

void TPacFile::Cancel() { EndFetch(QString()); }

bool TPacFile::FindPacUsingWpad(QString hostName, QString& text) {
    if (hostName.endsWith(QLatin1Char('.'))) hostName.chop(1);
    if (!hostName.contains(QLatin1Char('.'))) {
        return GetContentsFromUrl(kWpadTemplate.arg(QString()), text);
    }
    for (int dot = hostName.indexOf(QLatin1Char('.')); dot >= 0;
         dot = hostName.indexOf(QLatin1Char('.'), dot + 1)) {
        if (hostName.indexOf(QLatin1Char('.'), dot + 1) < 0) break;
        // Anyone may register a name right below a public suffix.
        if (TPublicSuffix::IsPublicSuffix(hostName.mid(dot + 1))) break;
        if (GetContentsFromUrl(kWpadTemplate.arg(hostName.mid(dot) + QLatin1Char('.')), text)) {
            return true;
        }
    }
    return false;
}

void TPacFile::CreateScriptEngine(bool functionMode) {
    ThreadLocks::CallAndWait(fEvaluator, [this, functionMode] { fEvaluator->Build(functionMode); });
}

namespace {

// The script followed by its call for the URL; empty when there is nothing
// to ask.
QString CallProgram(const QString& script, const QUrl& url) {
    if (script.isEmpty() || url.isEmpty() || !url.isValid() || url.isRelative()) return QString();
    return QStringLiteral("%1\nFindProxyForURL(\"%2\", \"%3\");\n")
        .arg(script, QString::fromLatin1(url.toEncoded()), url.host(QUrl::FullyDecoded));
}

}  // namespace

bool TPacFile::EvaluateOnThisThread(const QString& script, const QUrl& url, QString& answer) {
    const QString program = CallProgram(script, url);
    if (program.isEmpty()) return false;
    // Deleted by Qt as the thread finishes.
    static QThreadStorage<TPacEvaluator*> evaluators;
    if (!evaluators.hasLocalData()) {
        evaluators.setLocalData(new TPacEvaluator);
        evaluators.localData()->Build(false);
    }
    TPacEvaluator* evaluator = evaluators.localData();
    if (evaluator->IsBusy()) return false;
    QString result;
    if (!evaluator->Evaluate(program, result)) return false;
    answer = result;
    return true;
}

void TPacFile::FindProxyForUrl(const QUrl& url, QString& answer) {
    const QString program = CallProgram(fScript, url);
    if (program.isEmpty()) return;
    QString result;
    bool answered = false;
    ThreadLocks::CallAndWait(fEvaluator, [&] { answered = fEvaluator->Evaluate(program, result); });
    if (answered) answer = result;
}
