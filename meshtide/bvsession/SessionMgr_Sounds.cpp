// The session manager's alert sounds.
#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvutils/Settings.h"

#include <QSound>

namespace {

TSessionMgr::TSoundPlayer& Player() {
    static TSessionMgr::TSoundPlayer player;
    return player;
}

}  // namespace

void TSessionMgr::SetSoundPlayer(TSoundPlayer player) { Player() = std::move(player); }

void TSessionMgr::TPlaySound(int event) {
    static const struct {
        TSessionConfig::EOptions option;
        const QString* group;
    } kEvents[] = {
        {TSessionConfig::kOptionPlayAlertAttendeeJoin, &TSettings::ksJoin},
        {TSessionConfig::kOptionPlayAlertAttendeeLeave, &TSettings::ksLeave},
        {TSessionConfig::kOptionPlayAlertAttendeeHandRaise, &TSettings::ksRaiseHand},
        {TSessionConfig::kOptionPlayAlertTextChat, &TSettings::ksChatReceived},
    };
    if (event < 0 || event >= int(sizeof(kEvents) / sizeof(kEvents[0]))) return;
    if (!fConfig.CheckRoleOption(kEvents[event].option)) return;
    TSettings settings;
    settings.BeginGroup(TSettings::ksSounds);
    settings.BeginGroup(*kEvents[event].group);
    const QString file = settings.GetValue(TSettings::ksFileName).toString();
    const QString enabled = settings.GetValue(TSettings::ksEnabled).toString();
    settings.EndGroup();
    settings.EndGroup();
    bool number = false;
    if (file.isEmpty() || enabled.toInt(&number, 10) == 0 || !number) return;
    if (Player())
        Player()(file);
    else
        QSound::play(file);
}
