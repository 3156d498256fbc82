/*
 * Plays received tones through a separate generator pipeline, built when a tone finds none or
 * finds other endpoints. play() limits the queue, then hands the tone to m_Tones, which times it
 * and sends it to the generator borrowed from m_Graph. The sequence must therefore lose its source
 * before the graph goes.
 */
#include "platform/corlen/media_engine/audio/tone_player.h"

#include <gst/gst.h>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/endpoints.h"
#include "platform/corlen/media_engine/audio/pipeline_graph.h"

OVRA_LOG_SOURCE("corlen/media_engine/audio")

namespace Corlen {
namespace MediaEngine {
namespace Audio {

TonePlayer::TonePlayer(QObject* owner) : m_Tones(owner) {}

TonePlayer::~TonePlayer() { stop(); }

void TonePlayer::play(int tone, const std::shared_ptr<Endpoints>& endpoints) {
    if (!endpoints) return;
    if (m_Graph && m_Tones.waiting() >= kMaxWaiting) {
        if (!m_Dropping) OVRA_INFO << "The peer's tones are dropped while " << kMaxWaiting << " wait";
        m_Dropping = true;
        return;
    }
    m_Dropping = false;
    // If the build fails, this tone is lost and the next one tries again.
    if ((!m_Graph || endpoints != m_Endpoints) && !build(endpoints)) return;
    m_Tones.enqueue(tone);
}

void TonePlayer::stop() {
    // build() comes through here too, so tones waiting for the old speaker are dropped with it.
    m_Tones.setSource(nullptr);
    m_Tones.clear();
    m_Graph.reset();
    m_Endpoints.reset();
}

bool TonePlayer::build(const std::shared_ptr<Endpoints>& endpoints) {
    stop();
    auto graph = std::make_unique<PipelineGraph>();
    graph->pipeline = gst_pipeline_new("received-tones");
    GstElement* generator = graph->add("dtmfsrc");
    QString sinkError;
    GstElement* sink = endpoints->createSink(&sinkError);
    if (sink) gst_bin_add(GST_BIN(graph->pipeline), sink);
    if (!sink || !graph->chain({generator, graph->add("audioconvert"), graph->add("audioresample"), sink}) ||
        gst_element_set_state(graph->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        OVRA_WARN << "The peer's tones cannot be played: "
                  << (sink ? (graph->error.isEmpty() ? QStringLiteral("the speaker does not start") : graph->error)
                           : sinkError);
        return false;
    }
    // Nobody reads this pipeline's bus.
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(graph->pipeline));
    // A flushing bus discards its messages, which would otherwise pile up unread.
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
    // The generator takes events only once it plays.
    gst_element_get_state(graph->pipeline, nullptr, nullptr, 200 * GST_MSECOND);
    // The wait above holds the media thread for 200 ms at most, and its result is not checked.
    // Members are set only now, so a failed build leaves the player stopped.
    m_Graph = std::move(graph);
    m_Endpoints = endpoints;
    m_Tones.setSource(generator);
    return true;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
