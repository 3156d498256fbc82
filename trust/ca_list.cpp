#include "trust/ca_list.h"

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

#include <condition_variable>
#include <mutex>

namespace Trust {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable delivered;
    bool announced = false;
    bool expected = false;
    int waiting = 0;
    QList<QSslCertificate> certificates;
};

State& state() {
    static State instance;
    return instance;
}

// Waits with the lock held until no list is expected.
void waitFor(State& list, std::unique_lock<std::mutex>& lock) {
    if (!list.expected) return;
    ++list.waiting;
    list.delivered.wait(lock, [&list] { return !list.expected; });
    --list.waiting;
}

// Gives the holder's configuration the delivered list once it is there;
// nothing when no list was announced.
template <typename Holder>
void prepare(Holder& holder) {
    State& list = state();
    std::unique_lock<std::mutex> lock(list.mutex);
    waitFor(list, lock);
    if (!list.announced) return;
    QSslConfiguration configuration = holder.sslConfiguration();
    configuration.setCaCertificates(list.certificates);
    holder.setSslConfiguration(configuration);
}

}  // namespace

void CaList::expect() {
    State& list = state();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.announced = true;
    list.expected = true;
}

void CaList::deliver(const QList<QSslCertificate>& certificates) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    State& list = state();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.announced = true;
    list.expected = false;
    list.certificates = certificates;
    list.delivered.notify_all();
}

void CaList::waitUntilDelivered() {
    State& list = state();
    std::unique_lock<std::mutex> lock(list.mutex);
    waitFor(list, lock);
}

void CaList::prepareHandshake(QSslSocket& socket) { prepare(socket); }

void CaList::prepareRequest(QNetworkRequest& request) { prepare(request); }

int CaList::waitingCallers() {
    State& list = state();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.waiting;
}

}  // namespace Trust
