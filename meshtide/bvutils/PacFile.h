#pragma once

#include "meshtide/bvutils/WebAddress.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QEventLoop;
class QHttp;
class QThread;
class QTimer;
class TPacEvaluator;

// A proxy auto-configuration script and its answers. The script comes from
// an http(s) address, a local file, or by WPAD over the local host's domain
// (never from a name whose domain is a public suffix); an INI-style text may
// point at the real script through its "[URL]" section. Fetches use the
// library's own HTTP client and wait in a nested event loop. The script runs
// in a Qt Script engine with nothing but the ECMAScript built-ins and the
// twelve PAC functions, on a thread of its own whose event loop holds nothing
// but the deadline of the evaluation that is running: one that runs past its
// limit is aborted there, and the caller's thread processes no event
// meanwhile. Lives on the thread that uses it.
class TPacFile : public QObject {
    Q_OBJECT

public:
    explicit TPacFile(QObject* parent = nullptr);
    ~TPacFile() override;

    bool HasPacFile() const { return !fScript.isEmpty(); }
    QString GetPacUrl() const { return fScriptAddress; }
    QString GetPacScript() const { return fScript; }
    // An empty address detects the script by WPAD. A failed load keeps the
    // script held before.
    bool LoadPacFile(QString address);
    // Leaves answer alone without a script, for an unusable URL, or when the
    // script throws.
    void FindProxyForUrl(const QUrl& url, QString& answer);
    // Ends a running fetch with nothing received.
    void Cancel();

    // The answer of a script held elsewhere, evaluated in an engine of the
    // calling thread (made on its first use there), for callers on any
    // thread that must neither fetch nor wait for the loader's thread. False,
    // leaving answer alone, as FindProxyForUrl would, and also while this
    // thread's engine is busy with an evaluation further up the stack.
    static bool EvaluateOnThisThread(const QString& script, const QUrl& url, QString& answer);

    // The local host: its name, resolved once by the first loader.
    static TWebAddress fgLocalAddress;

private slots:
    void OnHttpDone(bool error);
    void OnHttpTimeout();

private:
    bool GetContentsFromUrl(const QString& address, QString& text);
    bool FindPacUsingWpad(QString hostName, QString& text);
    void SendNetworkRequest(QUrl url) const;
    void HandleRedirection();
    // The engine lives in the evaluator, on the evaluator's thread.
    void CreateScriptEngine(bool functionMode);
    void EndFetch(const QString& received);

    QString fScriptAddress;
    QString fScript;
    QHttp* fHttp;
    QTimer* fFetchTimer;
    QEventLoop* fFetchLoop;
    QString fReceived;
    QThread* fEvaluatorThread;
    TPacEvaluator* fEvaluator;
    int fRedirectCount = 0;
};
