#include "platform/mac/trust_store.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/mac/trust_settings.h"

namespace Mac {
namespace {

QList<QSslCertificate> trustedList(TrustStore::SystemSource source) {
    QList<QSslCertificate> certificates =
        source ? source() : QSslConfiguration::systemCaCertificates();
    certificates << certificatesInFolder(trustedCertificatesFolder());
    return withoutDenied(certificates, certificatesInFolder(deniedCertificatesFolder()));
}

void makeDefault(const QList<QSslCertificate>& certificates) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

// The state of the background load; the thread is joined at exit.
struct Loader {
    std::mutex mutex;
    std::condition_variable done;
    std::thread thread;
    bool started = false;
    bool loading = false;
    int waiting = 0;
    QList<QSslCertificate> certificates;

    ~Loader() {
        if (thread.joinable()) thread.join();
    }
};

Loader& loader() {
    static Loader instance;
    return instance;
}

void joinLoader() {
    Loader& state = loader();
    if (state.thread.joinable()) state.thread.join();
}

}  // namespace

void TrustStore::load() {
    waitUntilLoaded();
    const QList<QSslCertificate> certificates = trustedList(nullptr);
    makeDefault(certificates);
    Loader& state = loader();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.certificates = certificates;
}

void TrustStore::loadInBackground(SystemSource source) {
    Loader& state = loader();
    waitUntilLoaded();
    if (state.thread.joinable()) state.thread.join();
    // The load ends before the process tears down what it uses: with the
    // application object, or at exit before OpenSSL's and Qt's TLS state,
    // which are set up here, before the exit handler is registered.
    QSslSocket::supportsSsl();
    QSslConfiguration::defaultConfiguration();
    static const bool joinedAtExit = std::atexit(joinLoader) == 0;
    Q_UNUSED(joinedAtExit);
    qAddPostRoutine(joinLoader);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.started = true;
        state.loading = true;
    }
    state.thread = std::thread([&state, source] {
        const QList<QSslCertificate> certificates = trustedList(source);
        makeDefault(certificates);
        std::lock_guard<std::mutex> lock(state.mutex);
        state.certificates = certificates;
        state.loading = false;
        state.done.notify_all();
    });
}

void TrustStore::waitUntilLoaded() {
    Loader& state = loader();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (!state.loading) return;
    ++state.waiting;
    state.done.wait(lock, [&state] { return !state.loading; });
    --state.waiting;
}

namespace {

// Gives the holder's configuration the loaded list once a background load
// is done; nothing when none was started.
template <typename Holder>
void prepare(Holder& holder) {
    TrustStore::waitUntilLoaded();
    Loader& state = loader();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.started) return;
    QSslConfiguration configuration = holder.sslConfiguration();
    configuration.setCaCertificates(state.certificates);
    holder.setSslConfiguration(configuration);
}

}  // namespace

void TrustStore::prepareHandshake(QSslSocket& socket) { prepare(socket); }

void TrustStore::prepareRequest(QNetworkRequest& request) { prepare(request); }

int TrustStore::waitingCallers() {
    Loader& state = loader();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.waiting;
}

}  // namespace Mac
