#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstCaps GstCaps;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// A stream's pipeline as it is built: elements made and added in one step,
// chains linked, the first thing that went wrong kept. The pipeline stops
// and goes with the graph.
struct PipelineGraph {
    GstElement* pipeline = nullptr;
    QString error;

    PipelineGraph() = default;
    PipelineGraph(const PipelineGraph&) = delete;
    PipelineGraph& operator=(const PipelineGraph&) = delete;
    virtual ~PipelineGraph();
    // Stops the pipeline's threads. A graph whose callbacks reach members
    // of its own halts in its destructor, before those members go.
    void halt();

    // Made and added to the pipeline; null, with the error kept, when the
    // element is not installed.
    GstElement* add(const char* factory, const char* name = nullptr);
    // A capsfilter to caps, which it takes.
    GstElement* addCaps(GstCaps* caps);
    // Links the elements in order; false at the first null or link that
    // fails.
    bool chain(std::initializer_list<GstElement*> elements);
    bool chain(const std::vector<GstElement*>& elements);
    // Takes what an unwanted pad carries and drops it.
    void discard(GstPad* pad);
    // The payload type of an RTP session's source pad
    // (recv_rtp_src_<session>_<ssrc>_<payload type>); -1 for other pads.
    static int payloadTypeOf(GstPad* pad);
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
