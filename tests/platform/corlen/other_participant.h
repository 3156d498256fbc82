#pragma once

#include <QString>
#include <QStringList>

#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/second_participant_process.h"

// Another user's client in a process of its own (the second participant
// program), joined to the server's session with that user's login, playing
// those parts; its description file goes into folder. A leader leads the
// room, as its owner does.
bool joinAsOtherParticipant(Meshtide::Test::SecondParticipant& participant,
                            const Meshtide::Test::FakeConferenceServer& server, const QString& folder,
                            const QString& user, const QString& password, const QString& fullName,
                            const QStringList& parts = {QStringLiteral("viewer")}, bool leader = false);
