#pragma once

#include <QString>

class QDomDocument;
class QDomElement;
class QDomNode;
class TSessionConfig;

// The child section of that name: the first child node so named, when it is
// an element; a null element otherwise.
QDomElement DescriptionSection(const QDomNode& parent, const QString& name);
// A base-10 signed 32-bit number, as the description's numbers are read.
bool TextToLong32(const QString& text, qint32& out);

// One reading pass over a session description into a configuration, in the
// description's fixed order. Members are set as they are read; a failure
// keeps what was set so far.
class TSessionDescriptionReader {
public:
    TSessionDescriptionReader(TSessionConfig& config, QString& error, bool joining);

    bool Read(const QDomDocument& document);

private:
    void ReadSettingsValues(const QDomElement& settings);
    void ReadAddresses(const QDomElement& root);
    bool ReadServers(const QDomElement& settings);
    bool ReadLogin(const QDomElement& settings);
    bool ReadSession(const QDomElement& settings);
    bool ReadSessionRequired(const QDomElement& session, QString& floorPolicy);
    void ReadSessionOptional(const QDomElement& session);
    void ApplySessionKind(const QDomElement& session, const QString& floorPolicy);
    void ReadAssistants(const QDomElement& session);
    void AssignRole();
    void ReadParticipationMeter(const QDomElement& session);
    void ReadConfig(const QDomElement& session);
    void ReadConfigOption(const QDomNode& node);
    void DeriveSharingOptions();
    // False for a phone bridge without its number, conference id or PIN.
    bool ReadConferencing(const QDomElement& session);
    void ReadRecorderNumbers(const QDomElement& conferencing);
    bool ReadPhoneBridge(const QDomElement& conferencing);
    void ReadAppShare(const QDomElement& session);
    void ReadBlockSize(const QDomElement& share);
    void WriteShareSettings();
    void ReadUserSettings(const QDomElement& session);
    void ReadStyle(const QDomElement& session);
    void ReadMaxSizes(const QDomElement& settings);
    void ReadContents(const QDomElement& root);
    void ReadTasks(const QDomElement& tasks);
    void ReadResources(const QDomElement& resources);
    bool ReadStartScreen(const QDomElement& root);

    TSessionConfig& fConfig;
    QString& fError;
    const bool fJoining;
};
