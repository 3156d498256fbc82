#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"

namespace FtTest {

// What the application hears from a controller and its incoming transfers,
// in arrival order.
class TransferHeard : public Ovra::Events::Object {
public:
    using Controller = Ovra::Filetransfers::ControllerPtr;
    using Incoming = Ovra::Filetransfers::IncomingTransferPtr;
    using Ref = Ovra::Core::Refcounting::SmartPtr<Incoming>;

    struct Piece {
        int64_t position;
        Ovra::Bytes data;
    };

    void watch(Controller& c) {
        Ovra::Events::Connect(c.sigIncomingTransfer, this, &TransferHeard::onTransfer);
        Ovra::Events::Connect(c.sigIncomingMmsTransfer, this, &TransferHeard::onMmsTransfer);
    }
    void watch(Incoming& t) {
        Ovra::Events::Connect(t.sigOpened, this, &TransferHeard::onOpened);
        Ovra::Events::Connect(t.sigData, this, &TransferHeard::onData);
        Ovra::Events::Connect(t.sigProgress, this, &TransferHeard::onProgress);
        Ovra::Events::Connect(t.sigCompleted, this, &TransferHeard::onCompleted);
        Ovra::Events::Connect(t.sigFailed, this, &TransferHeard::onFailed);
    }

    void onTransfer(Ref t) { transfers.push_back(t); }
    void onMmsTransfer(Ref t) { mmsTransfers.push_back(t); }
    void onOpened(Ref) { events.push_back("opened"); }
    void onData(Ref, int64_t position, Ovra::Bytes data) {
        pieces.push_back({position, data});
        received += data.Length();
    }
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

    std::vector<Ref> transfers;
    std::vector<Ref> mmsTransfers;
    std::vector<std::string> events;
    std::vector<Piece> pieces;
    int64_t received = 0;
    std::vector<int> percents;
    int nonZeroProgressValues = 0;
    std::vector<int> errors;
};

}  // namespace FtTest
