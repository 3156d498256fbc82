#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace Corlen {
namespace Meshtide {

// What every web-collaboration controller shares: the tags by which a chat
// message carries a share ("[[share:<id>]]").
class MeshtideControllerBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the message text holds a share tag; such a message is the
    // share's announcement, not words of a participant.
    static bool containsShareTags(const QString& message) {
        const int start = message.indexOf(QLatin1String(kShareTagStart));
        return start >= 0 && message.indexOf(QLatin1String("]]"), start) > start;
    }
    // The tag that announces the share with that id.
    static QString shareTag(const QString& shareId) {
        return QLatin1String(kShareTagStart) + shareId + QLatin1String("]]");
    }
    // The colour behind shared content in the program's windows.
    virtual void setBackgroundColor(const QColor& color) { m_BackgroundColor = color; }
    QColor backgroundColor() const { return m_BackgroundColor; }

private:
    static constexpr const char* kShareTagStart = "[[share:";
    QColor m_BackgroundColor;
};

}  // namespace Meshtide
}  // namespace Corlen
