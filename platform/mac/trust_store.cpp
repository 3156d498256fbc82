#include "platform/mac/trust_store.h"

#include <QCoreApplication>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cstdlib>
#include <thread>

#include "platform/mac/trust_settings.h"
#include "trust/ca_list.h"

namespace Mac {
namespace {

QList<QSslCertificate> trustedList(TrustStore::SystemSource source) {
    QList<QSslCertificate> certificates =
        source ? source() : QSslConfiguration::systemCaCertificates();
    certificates << certificatesInFolder(trustedCertificatesFolder());
    return withoutDenied(certificates, certificatesInFolder(deniedCertificatesFolder()));
}

// The background load's thread, joined at exit.
struct Loader {
    std::thread thread;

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
    Trust::CaList::deliver(trustedList(nullptr));
}

void TrustStore::loadInBackground(SystemSource source) {
    waitUntilLoaded();
    joinLoader();
    // The load ends before the process tears down what it uses: with the
    // application object, or at exit before OpenSSL's and Qt's TLS state,
    // which are set up here, before the exit handler is registered.
    QSslSocket::supportsSsl();
    QSslConfiguration::defaultConfiguration();
    static const bool joinedAtExit = std::atexit(joinLoader) == 0;
    Q_UNUSED(joinedAtExit);
    qAddPostRoutine(joinLoader);
    Trust::CaList::expect();
    loader().thread = std::thread([source] { Trust::CaList::deliver(trustedList(source)); });
}

void TrustStore::waitUntilLoaded() { Trust::CaList::waitUntilDelivered(); }

}  // namespace Mac
