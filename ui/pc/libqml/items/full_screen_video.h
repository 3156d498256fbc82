/*
 * Splits full-screen playback between an item placed in a QML scene and a parentless window that
 * the item creates and deletes. Entry and requests travel from item to window, the exit outcome
 * travels back. The window keeps no copy of path or position; both are read from the bound entry.
 */
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Models {
class TimelineEntryVoiceMail;
}
}  // namespace Corlen

namespace QML {

// The full-screen window a video voice mail plays in; hidden until asked.
class FullScreenVideoWindow : public Window {
    Q_OBJECT
    Q_PROPERTY(QUrl mediaSource READ getMediaSource NOTIFY mediaSourceChanged)
    Q_PROPERTY(qlonglong mediaPosition READ getMediaPosition NOTIFY mediaPositionChanged)
public:
    explicit FullScreenVideoWindow(QWindow* parent = nullptr);

    Corlen::Models::TimelineEntryVoiceMail* getVoiceMailEntry() const;
    void setVoiceMailEntry(Corlen::Models::TimelineEntryVoiceMail* entry);
    QUrl getMediaSource() const;
    qlonglong getMediaPosition() const;

    QSize componentMinimumSize() const override { return QSize(300, 200); }

signals:
    void exitFullScreen(bool continuePlayback, bool mediaAtEnd);
    // Carries no position; enterFullScreen() announces mediaPosition before this is emitted.
    void playMedia();
    void mediaSourceChanged(QUrl mediaSource);
    void mediaPositionChanged(qlonglong mediaPosition);

public slots:
    void enterFullScreen(bool continuePlayback);
    void exitFullScreenAndHide(bool continuePlayback, bool mediaAtEnd);
    // The mediaPosition property has no WRITE, so QML moves the position through this slot.
    // Without an entry the value is dropped.
    void setMediaPosition(qlonglong position);

private slots:
    void entryMediaPathChanged();

private:
    // Not owned; turns null when the entry is destroyed.
    QPointer<Corlen::Models::TimelineEntryVoiceMail> m_Entry;
};

// The history's hold on the full-screen voice-mail window: binds the entry
// and passes the full-screen requests and their outcome.
class FullScreenVideo : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QObject* entry READ getEntry WRITE setEntry NOTIFY entryChanged)
public:
    explicit FullScreenVideo(QQuickItem* parent = nullptr);
    ~FullScreenVideo() override;

    QObject* getEntry() const;
    void setEntry(QObject* entry);
    // Ownership stays with the item, so callers must not keep the pointer beyond the item's life.
    FullScreenVideoWindow* window() const { return m_Window; }

signals:
    void enterFullScreen(bool continuePlayback);
    void exitFullScreen(bool continuePlayback, bool mediaAtEnd);
    void entryChanged(QObject* entry);

private:
    QPointer<FullScreenVideoWindow> m_Window;
};

}  // namespace QML
