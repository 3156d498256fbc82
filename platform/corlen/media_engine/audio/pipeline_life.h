#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/corlen/media_engine/audio/bus_relay.h"

typedef struct _GstElement GstElement;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// The life of one stream's pipeline, audio or video alike: built anew
// with the old one torn down first (what its threads queued is dropped),
// its bus carried to this thread, and a failure logged, torn down and
// reported. A subclass builds and releases its own graph, and tears down
// in its destructor.
class PipelineLife : public QObject {
    Q_OBJECT
public:
    ~PipelineLife() override;

signals:
    void failed(const QString& reason);

protected:
    // kind names the stream in log lines ("Audio", "Video").
    PipelineLife(const char* kind, int id);

    // Tears down and builds again; a build that fails fails the stream.
    bool rebuild();
    void teardown();
    void fail(const QString& reason);
    // From now on the pipeline's bus reaches translate; what it returns
    // runs on this thread unless the pipeline was torn down meanwhile.
    void relayBus(GstElement* pipeline, BusRelay::Translate translate);
    quint64 generation() const { return m_Generation; }
    bool isCurrent(quint64 generation) const { return generation == m_Generation; }
    // The text of an error message; empty for any other message.
    static QString errorOf(GstMessage* message);

    const int m_Id;

private:
    virtual bool build(QString* error) = 0;
    virtual void releaseGraph() = 0;

    const char* m_Kind;
    std::unique_ptr<BusRelay> m_Relay;
    quint64 m_Generation = 0;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
