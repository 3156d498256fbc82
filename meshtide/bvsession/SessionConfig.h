#pragma once

#include <QString>
#include <QStringList>

// The parsed session description, owned by the session manager. Completed
// with the session description parser; so far the option values the
// transport reads and the roles of a participant.
class TSessionConfig {
public:
    enum ERoles { kRoleParticipant = 1, kRoleAssistant = 2, kRoleLeader = 4 };
    // Identifiers of the session options, 0 to 175; 176 names none.
    enum EOptions : int { kOptionDefaultChannelChunkSize = 158, kOptionEnd = 176 };

    // The option's text; empty for a negative id or one beyond the values held.
    QString GetOption(EOptions id) const {
        return (id < 0 || id >= fOptions.size()) ? QString() : fOptions.at(id);
    }
    void SetOption(EOptions id, const QString& value) {
        if (id < 0 || id >= kOptionEnd) return;
        while (fOptions.size() <= id) fOptions.append(QString());
        fOptions[id] = value;
    }

private:
    QStringList fOptions;
};
