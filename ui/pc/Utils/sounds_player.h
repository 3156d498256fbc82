#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ovra/xml/element.h"

namespace Corlen {
class Settings;
}

namespace Utils {
namespace Sounds {

// The root element of the program's ring-signal table (or of the table a
// test set); null when it cannot be read.
Ovra::Xml::Element readRingSignalTable();

// One sound of the media engine: the file is handed to the engine as it is
// (a resource path ":/..." or a local path) and decoded once per load. A loop
// count of 1 plays once, any other repeats until stopped. Also keeps the
// process-wide registry of fire-and-forget previews.
class TemporaryFilePlayer : public QObject {
    Q_OBJECT
public:
    TemporaryFilePlayer(const QString& fileName, QObject* parent);
    ~TemporaryFilePlayer() override;

    // An empty name changes nothing.
    void load(const QString& fileName);
    // True without a live sound or while it is not playing.
    bool isFinished() const;
    QString fileName() const { return m_FileName; }
    void setLoops(int loops) { m_Loops = loops; }
    int getLoops() const { return m_Loops; }
    // The ring-signal table's root element; null when it cannot be read.
    Ovra::Xml::Element readRingXmlFile() const;

    // Plays a file once with a registered player; stopAll deletes every
    // registered player first.
    static void play(const QString& fileName, QObject* parent, bool stopAll);
    // Deletes the registered players of that parent, or all for null.
    static void stopAllByParent(QObject* parent);
    // Tests read a table of their own; empty restores the resource.
    static void setRingSignalTableOverride(const QString& path);

public slots:
    virtual void play();
    virtual void stop();

protected:
    // The first row flagged exactly "true" by the attribute gives the file,
    // stored at once under the key; empty, and nothing stored, without one.
    QString defaultFromTable(const char* attribute, const QString& key, Corlen::Settings& settings) const;
    void setFileName(const QString& fileName) { m_FileName = fileName; }

private:
    void releaseSound();

    QPointer<QObject> m_Sound;
    int m_Loops = 1;
    QString m_FileName;

    static QList<TemporaryFilePlayer*> m_Players;
};

// Sounds only while a boolean user setting is on (default true), read on
// every play.
class SettingsBoolPlayer : public TemporaryFilePlayer {
    Q_OBJECT
public:
    SettingsBoolPlayer(const QString& settingsKey, const QString& fileName, QObject* parent);

public slots:
    void play() override;

private:
    QString m_SettingsKey;
};

class IncomingMessagePlayer : public SettingsBoolPlayer {
    Q_OBJECT
public:
    explicit IncomingMessagePlayer(QObject* parent);
};

// The ringer: the user's ring signal, or the call-waiting tone while another
// call exists.
class IncomingCallPlayer : public SettingsBoolPlayer {
    Q_OBJECT
public:
    explicit IncomingCallPlayer(QObject* parent);

    QString getDefaultRinger(Corlen::Settings& settings) const;

public slots:
    void onPreferencesChanged(bool alternativeRing);
};

// The ringer of monitored team-telephony lines; sounds once per play.
class BlfRingPlayer : public TemporaryFilePlayer {
    Q_OBJECT
public:
    explicit BlfRingPlayer(QObject* parent);

    QString getDefaultTeamTelephonyRinger(Corlen::Settings& settings) const;

public slots:
    void onPreferencesChanged();
};

// The collaboration rooms' alert sounds (joining, leaving, a raised hand, a
// chat message) play through the media engine while this lives; the session
// manager decides when an alert sounds and which file it is. An event the
// user never set gets the program's own sound, switched on.
class SessionAlertPlayer : public QObject {
    Q_OBJECT
public:
    explicit SessionAlertPlayer(QObject* parent);
    ~SessionAlertPlayer() override;
};

}  // namespace Sounds
}  // namespace Utils
