#include "tests/platform/corlen/other_participant.h"

#include <QDir>

#include "tests/meshtide/support/description_builder.h"

bool joinAsOtherParticipant(Meshtide::Test::SecondParticipant& participant,
                            const Meshtide::Test::FakeConferenceServer& server, const QString& folder,
                            const QString& user, const QString& password, const QString& fullName,
                            const QStringList& parts, bool leader) {
    Meshtide::Test::DescriptionBuilder builder;
    const QString servers = QStringLiteral("Settings/Servers");
    builder.set(servers, "HTTP", QStringLiteral("127.0.0.1:%1").arg(server.port()))
        .set(servers, "Secure", "")
        .set(servers, "Content", "")
        .set(servers, "RevoVarazu", "")
        .set("Settings/Login", "Name", user)
        .set("Settings/Login", "Password", password)
        .append("Contents/Tasks", "<Task ID=\"101\" Name=\"Sharing\"/>");
    const QString path = QDir(folder).filePath(user + QStringLiteral(".qxj"));
    return builder.writeTo(path) && participant.start(path, {fullName, 7, leader}, parts);
}
