#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"

namespace FtTest {

// What both directions of a transfer report on the way and at its end, in
// arrival order.
template <class Transfer>
class TransferOutcomes : public Ovra::Events::Object {
public:
    using Ref = Ovra::Core::Refcounting::SmartPtr<Transfer>;

    void watchOutcomes(Transfer& t) {
        Ovra::Events::Connect(t.sigOpened, this, &TransferOutcomes::onOpened);
        Ovra::Events::Connect(t.sigProgress, this, &TransferOutcomes::onProgress);
        Ovra::Events::Connect(t.sigCompleted, this, &TransferOutcomes::onCompleted);
        Ovra::Events::Connect(t.sigFailed, this, &TransferOutcomes::onFailed);
    }

    void onOpened(Ref) { events.push_back("opened"); }
    void onProgress(Ref, int32_t percent, int64_t a, int64_t b) {
        percents.push_back(percent);
        if (a != 0 || b != 0) ++nonZeroProgressValues;
    }
    void onCompleted(Ref) { events.push_back("completed"); }
    void onFailed(Ref, Ovra::Filetransfers::FtError error) {
        events.push_back("failed");
        errors.push_back(static_cast<int>(error));
    }

    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) n += e == event;
        return n;
    }

    std::vector<std::string> events;
    std::vector<int> percents;
    int nonZeroProgressValues = 0;
    std::vector<int> errors;
};

// What the application hears from a controller and its incoming transfers,
// in arrival order.
class TransferHeard : public TransferOutcomes<Ovra::Filetransfers::IncomingTransferPtr> {
public:
    using Controller = Ovra::Filetransfers::ControllerPtr;
    using Incoming = Ovra::Filetransfers::IncomingTransferPtr;

    struct Piece {
        int64_t position;
        Ovra::Bytes data;
    };

    void watch(Controller& c) {
        Ovra::Events::Connect(c.sigIncomingTransfer, this, &TransferHeard::onTransfer);
        Ovra::Events::Connect(c.sigIncomingMmsTransfer, this, &TransferHeard::onMmsTransfer);
    }
    void watch(Incoming& t) {
        watchOutcomes(t);
        Ovra::Events::Connect(t.sigData, this, &TransferHeard::onData);
    }

    void onTransfer(Ref t) { transfers.push_back(t); }
    void onMmsTransfer(Ref t) { mmsTransfers.push_back(t); }
    void onData(Ref, int64_t position, Ovra::Bytes data) {
        pieces.push_back({position, data});
        received += data.Length();
    }

    std::vector<Ref> transfers;
    std::vector<Ref> mmsTransfers;
    std::vector<Piece> pieces;
    int64_t received = 0;
};

// The file an outgoing transfer sends: a to z over and over from its first
// byte (the MSRP endpoint's pattern), unless a reader is given.
inline std::string patternBytes(int64_t from, int64_t count) {
    std::string out(static_cast<size_t>(count), '\0');
    for (int64_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<char>('a' + (from + i) % 26);
    return out;
}

// The application's side of an outgoing transfer: it answers the data
// requests (all asked, half of it, or nothing from a given offset on) and
// records what it heard, in arrival order.
class OutgoingHeard : public TransferOutcomes<Ovra::Filetransfers::OutgoingTransferPtr> {
public:
    using Outgoing = Ovra::Filetransfers::OutgoingTransferPtr;

    struct Request {
        int64_t offset;
        int64_t length;
        // Events heard before it ("opened" first, for one).
        size_t eventsBefore;
    };

    void watch(Outgoing& t) {
        Ovra::Events::Connect(t.sigDataRequest, this, &OutgoingHeard::onDataRequest);
        watchOutcomes(t);
    }

    OutgoingHeard() { Ovra::Events::Connect(m_Later, this, &OutgoingHeard::runLater); }

    void onDataRequest(Ref, int64_t offset, int64_t length, Ovra::Bytes& data) {
        requests.push_back({offset, length, events.size()});
        if (laterFrom >= 0 && offset >= laterFrom) {
            laterFrom = -1;
            m_Later(Ovra::Events::CallQueued);
        }
        if (dryFrom >= 0 && offset >= dryFrom) return;
        int64_t n = half ? (length + 1) / 2 : length;
        if (fileSize >= 0 && n > fileSize - offset) n = fileSize - offset;
        const std::string piece = read ? read(offset, n) : patternBytes(offset, n);
        data = Ovra::Bytes(piece.data(), static_cast<int>(piece.size()));
        delivered += static_cast<int64_t>(piece.size());
    }

    // Reads length bytes of the file from offset; the pattern without it.
    std::function<std::string(int64_t offset, int64_t length)> read;
    // Gives half of each request (rounded up).
    bool half = false;
    // Gives nothing from this offset on; -1: never.
    int64_t dryFrom = -1;
    // The file's size: what a reader gives at its end; -1: as asked.
    int64_t fileSize = -1;
    // Run on the library's next turn once a request reaches laterFrom, as
    // an application reacting between the MSRP layer's sending steps.
    int64_t laterFrom = -1;
    std::function<void()> later;

    std::vector<Request> requests;
    int64_t delivered = 0;

private:
    void runLater() {
        if (later) later();
    }
    Ovra::Events::Signal0 m_Later;
};

}  // namespace FtTest
