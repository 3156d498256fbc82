#pragma once

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>

namespace Corlen {
namespace Configuration {
class Config;
}
}  // namespace Corlen

namespace QML {

// The stateless toolbox every QML window carries as `qmlHelper`: icon and
// image paths, labels, date, duration and size texts, highlighted names,
// whitespace and XML clean-up and the web views' user agent. Failures answer
// an empty text, an invalid colour or false.
class QmlHelper : public QObject {
    Q_OBJECT
public:
    // Matches form feed, line feed, carriage return, tab, vertical tab and
    // also "|".
    static const char whiteSpaceRegexp[];
    static const char modifyStyleFormat[];

    explicit QmlHelper(QObject* parent = nullptr);

    Q_INVOKABLE QString getCallNumberPrefix(QVariant contact) const;
    Q_INVOKABLE bool checkResource(QString resource) const;
    // A link a page opens outside the program: only http and https reach the
    // desktop's browser.
    Q_INVOKABLE bool openInBrowser(QString url) const;
    Q_INVOKABLE QString modifyStyle(QString text, QString search, QString style,
                                    QString fontFamily, int fontSize, int maxWidth) const;
    Q_INVOKABLE QString formatTime(QDateTime dateTime) const;
    Q_INVOKABLE QString formatDateTime(QDateTime dateTime) const;
    Q_INVOKABLE QString formatHistoryEntryTime(QDateTime dateTime) const;
    Q_INVOKABLE QString formatSize(qlonglong size) const;
    Q_INVOKABLE QString formatHistoryEntryDuration(QTime time) const;
    Q_INVOKABLE QString formatDurationinMsecs(qlonglong time) const;
    Q_INVOKABLE QString getHistoryEntrySubTypeString(int type) const;
    Q_INVOKABLE QString formatCalendarEventDateTime(QDateTime startDateTime,
                                                    QDateTime endDateTime) const;
    Q_INVOKABLE QString stripWhiteSpaceChars(QString name) const;
    Q_INVOKABLE QString getPresenceIcon(int id, bool self = false) const;
    Q_INVOKABLE QString getTooltip(int actionId, QObject* prov) const;
    Q_INVOKABLE QString getGroupName(QVariant groupVar) const;
    Q_INVOKABLE QString formatXmlToTree(QString xml) const;
    Q_INVOKABLE QString getBlfIcon(int state) const;
    Q_INVOKABLE QColor getSaturatedColor(QColor color, double saturationFactor) const;
    Q_INVOKABLE QString getTimelineStatusImageBase(QObject* entry) const;
    Q_INVOKABLE QString getVoicemailTypeIndicatorImage(QObject* entry) const;
    Q_INVOKABLE QString getNameToDisplay(QString name) const;
    Q_INVOKABLE QString createWebEngineUserAgent(QString oldUserAgent) const;

    // What getNameToDisplay() shows for a caller's name under a configuration.
    static QString nameToDisplay(const QString& name,
                                 const Corlen::Configuration::Config* config);

private:
    QMap<int, QString> m_PresenceIcons;
    QMap<int, QString> m_OwnPresenceIcons;
    QMap<int, QString> m_BlfIcons;
};

}  // namespace QML
