// The sound players over a recording sound facility (silent but for the one
// playback check), and the sound files the program ships.
#include <QAudioDeviceInfo>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "platform/corlen/settings.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sounds.h"
#include "ui/pc/Utils/sounds_player.h"

// The program's sounds live in its static library.
static void addProgramSounds() { Q_INIT_RESOURCE(sounds); }

namespace {

using Corlen::MediaEngine::MediaHandlerBase;
using TestSupport::RecordingSound;
using TestSupport::RecordingSoundFacility;
using Utils::Sounds::TemporaryFilePlayer;

// Matched against the log to count failed starts, so it has to stay identical to the text the
// player writes.
constexpr const char* kWarning = "Error playing audio; probably no audio output device available";

// Gives each test its own user settings and a sound facility that records the sounds made through
// it, so starts, stops and lifetimes can be checked without listening.
class SoundsPlayerTest : public ::testing::Test {
protected:
    SoundsPlayerTest() {
        TestSupport::EnsureGuiApplication();
        // User settings go to a fresh temporary directory, so no test sees values stored by
        // another one or by the person running it.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_Engine->setSoundFacility(&m_Sounds);
    }
    // Players started through the static play call are not owned by a test. They are ended here
    // because a destructor's body runs before the members, and their sounds still need the
    // facility and the engine.
    ~SoundsPlayerTest() override { TemporaryFilePlayer::stopAllByParent(nullptr); }
    RecordingSoundFacility& sounds() { return m_Sounds; }
    RecordingSound* only() {
        EXPECT_EQ(sounds().sounds().size(), 1);
        // With no sound value(0) gives null instead of failing, so a test that goes on to use the
        // pointer should assert it first.
        return sounds().sounds().value(0);
    }

    QTemporaryDir m_Dir;
    RecordingSoundFacility m_Sounds;
    // Declared after the facility so that it is destroyed first and never outlives it. It is a
    // pointer so that one test can remove the engine early.
    std::unique_ptr<MediaHandlerBase> m_Engine = std::make_unique<MediaHandlerBase>();
};

TEST_F(SoundsPlayerTest, PlayRestartsOneSoundWithTheLoopFlagOfTheLoopCount) {
    TemporaryFilePlayer player(QStringLiteral(":/sounds/ringing.wav"), nullptr);
    // The sound exists from construction, before the first play.
    RecordingSound* sound = only();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->fileName(), QStringLiteral(":/sounds/ringing.wav"));
    player.play();
    player.setLoops(-1);
    player.play();
    EXPECT_EQ(sounds().sounds().size(), 1);
    // The loop count is read at each play: the first start has loop flag false, and after
    // setLoops(-1) the second has true.
    EXPECT_EQ(sound->starts(), (QList<bool>{false, true}));
    // The player has not been stopped yet, so both stops come from play itself, which stops the
    // sound before starting it.
    EXPECT_EQ(sound->stops(), 2);
    EXPECT_FALSE(player.isFinished());
    player.stop();
    EXPECT_TRUE(player.isFinished());
}

TEST_F(SoundsPlayerTest, ARefusedStartWarnsOnceAndTheNextStartPlays) {
    TemporaryFilePlayer player(QStringLiteral(":/sounds/ringing.wav"), nullptr);
    Ovra::Test::LogCapture log;
    // Refuses one start only, so the second play shows that the player recovers by itself.
    only()->failNextStart();
    player.play();
    EXPECT_EQ(log.count(kWarning), 1u);
    EXPECT_TRUE(player.isFinished());
    player.play();
    EXPECT_EQ(log.count(kWarning), 1u);
    EXPECT_FALSE(player.isFinished());
    // The refused attempt is counted among the starts as well, hence two.
    EXPECT_EQ(only()->starts().size(), 2);
}

TEST_F(SoundsPlayerTest, LoadingKeepsTheSoundForAnEmptyNameAndReplacesItOtherwise) {
    TemporaryFilePlayer player(QStringLiteral(":/sounds/ringing.wav"), nullptr);
    // A QPointer turns null when its object is destroyed, which is how the test tells a kept sound
    // from a replaced one.
    QPointer<RecordingSound> first = only();
    // An empty name must change nothing: neither the file name nor the loaded sound.
    player.load(QString());
    EXPECT_EQ(player.fileName(), QStringLiteral(":/sounds/ringing.wav"));
    EXPECT_FALSE(first.isNull());
    player.load(QStringLiteral(":/sounds/tune.wav"));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(only()->fileName(), QStringLiteral(":/sounds/tune.wav"));
}

TEST_F(SoundsPlayerTest, WithoutAnEngineOrAfterItDestroyedTheSoundThePlayerIsSilent) {
    TemporaryFilePlayer player(QStringLiteral(":/sounds/ringing.wav"), nullptr);
    // Takes the sound away from under the player, which then has to notice that it is gone instead
    // of using the old pointer.
    delete only();
    Ovra::Test::LogCapture log;
    player.play();
    player.stop();
    EXPECT_TRUE(player.isFinished());
    // A missing sound is silent and not a failed start, so there is no warning.
    EXPECT_EQ(log.count(kWarning), 0u);

    m_Engine.reset();
    // Without an engine there is no sound to create, but the player still keeps its file name and
    // counts as finished.
    TemporaryFilePlayer silent(QStringLiteral(":/sounds/tune.wav"), nullptr);
    EXPECT_EQ(silent.fileName(), QStringLiteral(":/sounds/tune.wav"));
    silent.play();
    silent.stop();
    EXPECT_TRUE(silent.isFinished());
}

TEST_F(SoundsPlayerTest, GatedPlayersReadTheirSettingOnEveryPlay) {
    Utils::Sounds::IncomingMessagePlayer player(nullptr);
    RecordingSound* sound = only();
    // Nothing is stored at this point, so a missing setting counts as enabled.
    player.play();
    Corlen::Settings settings(Corlen::Settings::User);
    settings.setValue(QStringLiteral("settings/sounds/incomingMessageEnabled"), false);
    player.play();
    settings.setValue(QStringLiteral("settings/sounds/incomingMessageEnabled"), true);
    player.play();
    // Three plays give two starts; the middle one was held back. The player was never rebuilt, so
    // the setting must be read at each play.
    EXPECT_EQ(sound->starts().size(), 2);
}

// Stores values of one session event's sound in the user's settings.
void storeSessionSound(const QString& event, const QList<QPair<QString, QString>>& values) {
    TSettings settings;
    // The groups nest, the event inside the sounds, and each BeginGroup needs its EndGroup so that
    // the settings object ends at the root.
    settings.BeginGroup(TSettings::ksSounds);
    settings.BeginGroup(event);
    for (const auto& value : values) settings.SetValue(value.first, value.second);
    settings.EndGroup();
    settings.EndGroup();
}

TEST_F(SoundsPlayerTest, ARoomsJoinAlertSoundsThroughTheEngineAndEndsWithItsPlayer) {
    // Created before anything is stored, and declared first so that it outlasts the manager and
    // the player that use it.
    Meshtide::Test::TempUserHome home;
    storeSessionSound(TSettings::ksJoin, {{TSettings::ksFileName, QStringLiteral(":/sounds/tune.wav")},
                                          {TSettings::ksEnabled, QStringLiteral("1")}});
    TSessionMgr manager;
    // The option holds a role number written as text; without it this test would not show whether
    // the alert applies to a participant.
    manager.Config().SetOption(TSessionConfig::kOptionPlayAlertAttendeeJoin,
                               QString::number(TSessionConfig::kRoleParticipant));
    QPointer<RecordingSound> sound;
    {
        // The inner block ends the player while the manager still lives, so the check after it
        // shows that the sound went with the player.
        Utils::Sounds::SessionAlertPlayer player(nullptr);
        manager.TPlaySound(0);
        sound = only();
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->fileName(), QStringLiteral(":/sounds/tune.wav"));
        EXPECT_EQ(sound->starts(), QList<bool>{false});
    }
    EXPECT_TRUE(sound.isNull());
}

// A new user's settings name no session sounds: every event gets a shipped
// one, while a sound the user switched off stays off.
TEST_F(SoundsPlayerTest, ANewUserHearsTheShippedSoundOfEverySessionEvent) {
    // Resources in a static library are not registered by themselves, so without this call the
    // QFile::exists check below would depend on test order.
    addProgramSounds();
    // Ties each event number passed to TPlaySound to the option that permits it and the file
    // expected for it; 0 is a join, 1 a leave.
    const struct {
        int event;
        TSessionConfig::EOptions option;
        const char* file;
    } kEvents[] = {
        {0, TSessionConfig::kOptionPlayAlertAttendeeJoin, ":/sounds/session_join.wav"},
        {1, TSessionConfig::kOptionPlayAlertAttendeeLeave, ":/sounds/session_leave.wav"},
        {2, TSessionConfig::kOptionPlayAlertAttendeeHandRaise, ":/sounds/hand_raised.wav"},
        {3, TSessionConfig::kOptionPlayAlertTextChat, ":/sounds/session_chat.wav"},
    };
    Meshtide::Test::TempUserHome home;
    TSessionMgr manager;
    Utils::Sounds::SessionAlertPlayer player(nullptr);
    for (const auto& row : kEvents) {
        SCOPED_TRACE(row.event);
        manager.Config().SetOption(row.option, QString::number(TSessionConfig::kRoleParticipant));
        // Removes the sound of the previous round, because only() expects exactly one.
        TemporaryFilePlayer::stopAllByParent(nullptr);
        manager.TPlaySound(row.event);
        RecordingSound* sound = only();
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->fileName(), QLatin1String(row.file));
        EXPECT_TRUE(QFile::exists(sound->fileName()));
        EXPECT_EQ(sound->starts(), QList<bool>{false});
    }
}

TEST_F(SoundsPlayerTest, ASessionSoundTheUserSwitchedOffStaysSilent) {
    Meshtide::Test::TempUserHome home;
    // Only the switch is stored and no file name, so the fallback to a shipped sound is possible
    // and must still not override the user's choice.
    storeSessionSound(TSettings::ksLeave, {{TSettings::ksEnabled, QStringLiteral("0")}});
    TSessionMgr manager;
    manager.Config().SetOption(TSessionConfig::kOptionPlayAlertAttendeeLeave,
                               QString::number(TSessionConfig::kRoleParticipant));
    Utils::Sounds::SessionAlertPlayer player(nullptr);
    manager.TPlaySound(1);
    // The sound is not even created, which is stricter than being created and left unstarted.
    EXPECT_TRUE(sounds().sounds().isEmpty());
}

TEST_F(SoundsPlayerTest, PreviewsReuseFinishedSlotsAndStopAllTakesSlotZero) {
    QObject page;
    // The last argument asks for the sounds already playing to be stopped first; the second call
    // therefore destroys the first sound.
    TemporaryFilePlayer::play(QStringLiteral(":/sounds/tune.wav"), &page, true);
    QPointer<RecordingSound> first = only();
    TemporaryFilePlayer::play(QStringLiteral(":/sounds/moog.wav"), &page, true);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(only()->fileName(), QStringLiteral(":/sounds/moog.wav"));

    // Without stopAll: both sound, a third takes the slot that finished.
    TemporaryFilePlayer::play(QStringLiteral(":/sounds/phone.wav"), &page, false);
    EXPECT_EQ(sounds().sounds().size(), 2);
    // The older of the two sounds is first in the list, so this is moog and the other is phone.
    QPointer<RecordingSound> moog = sounds().sounds().value(0);
    moog->finish();
    TemporaryFilePlayer::play(QStringLiteral(":/sounds/digital1.wav"), &page, false);
    // Its slot was finished, so the new sound replaces it and the count stays at two: phone and
    // digital1.
    EXPECT_TRUE(moog.isNull());
    EXPECT_EQ(sounds().sounds().size(), 2);

    QObject other;
    TemporaryFilePlayer::play(QStringLiteral(":/sounds/mobile1.wav"), &other, false);
    // A different parent gets a sound of its own, although the two of the page are still there.
    EXPECT_EQ(sounds().sounds().size(), 3);
    TemporaryFilePlayer::stopAllByParent(&page);
    // The page's two sounds go and that of the other parent stays. A null parent, below, ends what
    // is left whoever the parent is.
    EXPECT_EQ(sounds().sounds().size(), 1);
    TemporaryFilePlayer::stopAllByParent(nullptr);
    EXPECT_TRUE(sounds().sounds().isEmpty());
}

// Adds access to the stored ringer settings and lets a test put its own XML in place of the
// ring-signal table.
class RingerTest : public SoundsPlayerTest {
protected:
    // The override is set on the class and not on a player, so it would carry over into later
    // tests if it were not reset here.
    ~RingerTest() override { TemporaryFilePlayer::setRingSignalTableOverride(QString()); }
    QString stored(const char* key) {
        return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key)).toString();
    }
    bool hasKey(const char* key) {
        // Tells a key stored with an empty value from one that was never written; stored() returns
        // an empty string for both.
        return Corlen::Settings(Corlen::Settings::User).contains(QLatin1String(key));
    }
    void useTable(const QByteArray& xml) {
        QFile file(m_Dir.filePath(QStringLiteral("table.xml")));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        // Closing writes out the buffered data, so the next player reads a complete table.
        file.close();
        TemporaryFilePlayer::setRingSignalTableOverride(file.fileName());
    }
};

TEST_F(RingerTest, TheShippedTableGivesBothDefaultsAndStoresThem) {
    Utils::Sounds::IncomingCallPlayer ringer(nullptr);
    EXPECT_EQ(ringer.fileName(), QStringLiteral(":/sounds/ringing.wav"));
    // Building the player is enough to store the default it took from the table; nothing has been
    // played yet.
    EXPECT_EQ(stored("settings/sounds/defaultRinger"), QStringLiteral(":/sounds/ringing.wav"));
    Utils::Sounds::BlfRingPlayer lines(nullptr);
    EXPECT_EQ(lines.fileName(), QStringLiteral(":/sounds/digital2.wav"));
    EXPECT_EQ(stored("settings/sounds/defaultTeamTelephony"), QStringLiteral(":/sounds/digital2.wav"));
    EXPECT_EQ(lines.getLoops(), 1);
}

TEST_F(RingerTest, OnlyAnExactTrueFlagCountsAndAStoredRingerSkipsTheTable) {
    // The first entry is not a ringer and the second has "True", which is not an exact match. The
    // third matches but names no file, so the search ends there with an empty value and never gets
    // to phone.wav.
    useTable("<ringers><other default=\"true\" file=\":/sounds/moog.wav\"/>"
             "<ringer file=\":/sounds/tune.wav\" default=\"True\"/>"
             "<ringer default=\"true\"/><ringer file=\":/sounds/phone.wav\" default=\"true\"/></ringers>");
    Utils::Sounds::IncomingCallPlayer first(nullptr);
    // The key must exist although its value is empty; a check of the value alone could not show
    // that the entry was taken.
    EXPECT_TRUE(hasKey("settings/sounds/defaultRinger"));
    EXPECT_EQ(stored("settings/sounds/defaultRinger"), QString());

    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/sounds/defaultRinger"), QStringLiteral(":/sounds/moog.wav"));
    // The table is now unreadable, so the ringer can only have come from the stored setting.
    useTable("not xml");
    Utils::Sounds::IncomingCallPlayer second(nullptr);
    EXPECT_EQ(second.fileName(), QStringLiteral(":/sounds/moog.wav"));
}

TEST_F(RingerTest, ATableThatDoesNotParseWritesNothing) {
    useTable("<ringers><ringer");
    Utils::Sounds::IncomingCallPlayer ringer(nullptr);
    // A broken table must not leave an empty default behind, since a later run with a good table
    // would then find a key already stored.
    EXPECT_FALSE(hasKey("settings/sounds/defaultRinger"));
    EXPECT_TRUE(sounds().sounds().isEmpty());
}

TEST_F(RingerTest, CallWaitingAndReloads) {
    Utils::Sounds::IncomingCallPlayer ringer(nullptr);
    ringer.onPreferencesChanged(true);
    // Repeating the same preference must still leave one sound, not add another.
    ringer.onPreferencesChanged(true);
    EXPECT_EQ(only()->fileName(), QStringLiteral(":/sounds/call_waiting.wav"));
    ringer.onPreferencesChanged(false);
    EXPECT_EQ(only()->fileName(), QStringLiteral(":/sounds/ringing.wav"));

    // An empty setting keeps the loaded sound; the next real value reloads.
    Corlen::Settings settings(Corlen::Settings::User);
    settings.setValue(QStringLiteral("settings/sounds/defaultRinger"), QString());
    ringer.onPreferencesChanged(false);
    // The player's file name follows the emptied setting while the loaded sound remains, so for a
    // while the two differ.
    EXPECT_EQ(ringer.fileName(), QString());
    EXPECT_EQ(only()->fileName(), QStringLiteral(":/sounds/ringing.wav"));
    settings.setValue(QStringLiteral("settings/sounds/defaultRinger"), QStringLiteral(":/sounds/ringing.wav"));
    QPointer<RecordingSound> before = only();
    ringer.onPreferencesChanged(false);
    // The path equals that of the loaded sound, but the player's own name was empty, so this
    // counts as a change and a new sound is made.
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(only()->fileName(), QStringLiteral(":/sounds/ringing.wav"));

    Utils::Sounds::BlfRingPlayer lines(nullptr);
    // The ringer's sound is at position 0, so the one just made for the lines is at 1.
    QPointer<RecordingSound> digital = sounds().sounds().value(1);
    lines.onPreferencesChanged();
    // The setting has not changed, so the loaded sound is kept; a new path, below, replaces it.
    EXPECT_FALSE(digital.isNull());
    settings.setValue(QStringLiteral("settings/sounds/defaultTeamTelephony"), QStringLiteral(":/sounds/tune.wav"));
    lines.onPreferencesChanged();
    EXPECT_TRUE(digital.isNull());
    EXPECT_EQ(lines.fileName(), QStringLiteral(":/sounds/tune.wav"));
}


// Real output on: the sound plays through the machine's default output, or
// fails quietly where there is none (the suite's machines).
class RealPlaybackTest : public ::testing::Test {
protected:
    RealPlaybackTest() {
        TestSupport::EnsureGuiApplication();
        m_Engine.setSoundFacility(&m_Sounds);
    }

    // The flag turns on real output. The facility is declared before the engine so that the engine
    // is destroyed first.
    RecordingSoundFacility m_Sounds{true};
    MediaHandlerBase m_Engine;
};

TEST_F(RealPlaybackTest, ALoopingSoundStartsStopsAndGoesWithoutAHang) {
    // Decides which outcome is expected, so the test holds on machines with and without an output
    // device.
    const bool hasOutput = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    Ovra::Test::LogCapture log;
    auto player = std::make_unique<TemporaryFilePlayer>(QStringLiteral(":/sounds/calling.wav"), nullptr);
    player->setLoops(-1);
    RecordingSound* sound = m_Sounds.sounds().value(0);
    ASSERT_TRUE(sound);
    player->play();
    // Starting again while the loop may still be sounding has to restart it without blocking.
    player->play();
    EXPECT_EQ(sound->starts(), (QList<bool>{true, true}));
    EXPECT_EQ(player->isFinished(), !sound->isPlaying());
    // Without a device both plays fail and each one warns, hence two.
    EXPECT_EQ(log.count(kWarning), hasOutput ? 0u : 2u);
    if (hasOutput) {
        EXPECT_FALSE(player->isFinished());
    }
    player->stop();
    EXPECT_TRUE(player->isFinished());
    player.reset();
    // Destroying the player must also remove its sound from the facility.
    EXPECT_TRUE(m_Sounds.sounds().isEmpty());
}

// Every sound the players and the shipped ring-signal table name.
QStringList shippedSoundNames() {
    // These nine names are fixed in the players; the ringers read from the table are added to
    // them.
    QStringList names{QStringLiteral(":/sounds/incoming_message.wav"),
                      QStringLiteral(":/sounds/call_waiting.wav"),
                      QStringLiteral(":/sounds/calling.wav"),
                      QStringLiteral(":/sounds/contact_online.wav"),
                      QStringLiteral(":/sounds/contact_offline.wav"),
                      QStringLiteral(":/sounds/session_join.wav"),
                      QStringLiteral(":/sounds/session_leave.wav"),
                      QStringLiteral(":/sounds/hand_raised.wav"),
                      QStringLiteral(":/sounds/session_chat.wav")};
    QFile table(QStringLiteral(":/sounds/ring_signals.xml"));
    // A table that cannot be opened leaves the nine names, and the size check in the test then
    // fails.
    if (!table.open(QIODevice::ReadOnly)) return names;
    QXmlStreamReader xml(&table);
    // atEnd is also true after a parse error, so a damaged table ends the loop with fewer names
    // and cannot make it run forever.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("ringer"))
            names << xml.attributes().value(QLatin1String("file")).toString();
    }
    return names;
}

quint32 littleEndian32(const QByteArray& bytes, int at) {
    // Reads four bytes from the given offset at any alignment and on any host byte order. There is
    // no bounds check, so the caller must know that the array is long enough.
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

quint16 littleEndian16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

TEST(ShippedSoundsTest, EveryNamedSoundIsAShortSixteenBitPcmWaveResource) {
    addProgramSounds();
    const QStringList names = shippedSoundNames();
    // Nine fixed names and ten ringers from the table. The number has to be changed along with
    // either list.
    ASSERT_EQ(names.size(), 19);
    QTemporaryDir dir;
    QStringList copies;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The usual header is 44 bytes long. This check makes the fixed offsets below, the last of
        // which ends at byte 36, valid to read, and keeps the size difference from going negative.
        ASSERT_GE(bytes.size(), 44);
        EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
        // The format chunk has to follow directly after WAVE, because the offsets 20, 28 and 34
        // used below are right only then.
        EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(littleEndian16(bytes, 20), 1);   // PCM
        EXPECT_EQ(littleEndian16(bytes, 34), 16);  // bits per sample
        const quint32 byteRate = littleEndian32(bytes, 28);
        // An assertion and not an expectation, as the next step divides by this value.
        ASSERT_GT(byteRate, 0u);
        // The length in seconds is the bytes after the header divided by the bytes per second: at
        // 88200 bytes per second, five seconds allow 441000 bytes.
        EXPECT_LE(double(bytes.size() - 44) / byteRate, 5.0);

        // Resource paths mean nothing to another process, so the sound is copied to a real file
        // under its last path part: ":/sounds/tune.wav" becomes tune.wav.
        const QString copy = dir.filePath(name.section(QLatin1Char('/'), -1));
        // Goes out of scope at the end of each round, which closes the file, so the copies are
        // complete before Python opens them.
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        copies << copy;
    }
    // Python's own reader opens them too.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import sys, wave\n"
                                            "for name in sys.argv[1:]:\n"
                                            "    w = wave.open(name)\n"
                                            "    assert w.getsampwidth() == 2 and w.getnframes() > 0, name\n")} +
                     copies);
    // Fails if python3 cannot be started or needs more than 30 seconds, so the interpreter is a
    // requirement of this test.
    ASSERT_TRUE(python.waitForFinished(30000));
    // A failed assertion in the script gives a non-zero exit code and names the file on standard
    // error, which is added to the message.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

}  // namespace
