/*
 * Plays a voice mail's video in a separate window steered by an item in the QML scene. Setting the
 * item's entry binds the window to that entry's path and position signals, which the window passes
 * on to its own QML. Entering full screen announces both values again, shows the window and may
 * start playback; leaving sends the outcome back through the item.
 */
#include "ui/pc/libqml/items/full_screen_video.h"

#include <QTimer>

#include "platform/corlen/models/timeline_entry_voice_mail.h"

namespace QML {

using Corlen::Models::TimelineEntryVoiceMail;

FullScreenVideoWindow::FullScreenVideoWindow(QWindow* parent) : Window(true, false, true, parent) {
    setResizeMode(QQuickView::SizeRootObjectToView);
    loadQML(QStringLiteral("qrc:/windows/MainWindow/History/VoiceMailFullScreenVideo.qml"), true);
}

TimelineEntryVoiceMail* FullScreenVideoWindow::getVoiceMailEntry() const { return m_Entry; }

void FullScreenVideoWindow::setVoiceMailEntry(TimelineEntryVoiceMail* entry) {
    if (entry == m_Entry) return;
    // Without this, the old entry would keep sending its position to the window after another one
    // is bound.
    if (m_Entry) disconnect(m_Entry, nullptr, this, nullptr);
    m_Entry = entry;
    if (m_Entry) {
        connect(m_Entry, &TimelineEntryVoiceMail::mediaPathChanged, this,
                &FullScreenVideoWindow::entryMediaPathChanged);
        connect(m_Entry, &TimelineEntryVoiceMail::mediaPositionChanged, this,
                &FullScreenVideoWindow::mediaPositionChanged);
    }
    // Sent for a null entry too, so QML then receives an empty URL and position 0.
    emit mediaSourceChanged(getMediaSource());
    emit mediaPositionChanged(getMediaPosition());
}

QUrl FullScreenVideoWindow::getMediaSource() const {
    return m_Entry ? QUrl::fromUserInput(m_Entry->getMediaPath()) : QUrl();
}

qlonglong FullScreenVideoWindow::getMediaPosition() const {
    return m_Entry ? m_Entry->getMediaPosition() : 0;
}

void FullScreenVideoWindow::setMediaPosition(qlonglong position) {
    if (m_Entry) m_Entry->setMediaPosition(position);
}

void FullScreenVideoWindow::entryMediaPathChanged() {
    emit mediaSourceChanged(getMediaSource());
}

void FullScreenVideoWindow::enterFullScreen(bool continuePlayback) {
    emit mediaSourceChanged(getMediaSource());
    emit mediaPositionChanged(getMediaPosition());
    showFullScreen();
    // Playback is requested 50 ms after showing rather than at once. The window is the timer's
    // context, so the call is dropped if the window is destroyed first.
    if (continuePlayback)
        QTimer::singleShot(50, Qt::CoarseTimer, this, &FullScreenVideoWindow::playMedia);
}

void FullScreenVideoWindow::exitFullScreenAndHide(bool continuePlayback, bool mediaAtEnd) {
    // Directly connected handlers run before the window is hidden.
    emit exitFullScreen(continuePlayback, mediaAtEnd);
    hide();
}

FullScreenVideo::FullScreenVideo(QQuickItem* parent)
    : QQuickItem(parent), m_Window(new FullScreenVideoWindow(nullptr)) {
    connect(this, &FullScreenVideo::enterFullScreen, m_Window.data(),
            &FullScreenVideoWindow::enterFullScreen);
    connect(m_Window.data(), &FullScreenVideoWindow::exitFullScreen, this,
            &FullScreenVideo::exitFullScreen);
}

FullScreenVideo::~FullScreenVideo() {
    delete m_Window;
}

QObject* FullScreenVideo::getEntry() const {
    return m_Window ? m_Window->getVoiceMailEntry() : nullptr;
}

void FullScreenVideo::setEntry(QObject* entry) {
    if (!m_Window) return;
    // An object of another type casts to null and therefore unbinds the current entry, just as
    // passing null does.
    auto* voiceMail = qobject_cast<TimelineEntryVoiceMail*>(entry);
    if (voiceMail == m_Window->getVoiceMailEntry()) return;
    m_Window->setVoiceMailEntry(voiceMail);
    emit entryChanged(voiceMail);
}

}  // namespace QML
