#include "meshtide/bvsession/SessionDescriptionReader.h"

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/Settings.h"

#include <QDomDocument>
#include <QDomElement>

#include <limits>

namespace {

// Shown where a description names no co-browsing start page of its own.
const QString ksDefaultQuenmarUrl = QStringLiteral("http://www.brevan.com/quenmar/default.html");

const QString ksDefaultPMParams = QStringLiteral(
    "75,45,10,-5,75,2,80,30,80,30,-40,80,30,80,30,80,80,80,80,15,15,-40,15,15,15");
constexpr int kPMParamCount = 29;

QString EditionName(int kind) {
    switch (kind) {
    case TSessionConfig::kSessionDorvane: return QStringLiteral("Dorvane");
    case TSessionConfig::kSessionQuillon: return QStringLiteral("Quillon");
    case TSessionConfig::kSessionPelmora: return QStringLiteral("Pelmora");
    case TSessionConfig::kSessionStavrin: return QStringLiteral("Stavrin");
    }
    return QString();
}

// The option a "Config" element names, matched without regard to case;
// kOptionEnd when it names none.
TSessionConfig::EOptions OptionNamed(const QString& name) {
    const TSessionConfig::TOptionInfo* info = TSessionConfig::fgOptionInfo;
    while (info->id != TSessionConfig::kOptionEnd && info->name.compare(name, Qt::CaseInsensitive) != 0)
        ++info;
    return info->id;
}

}  // namespace

QDomElement DescriptionSection(const QDomNode& parent, const QString& name) {
    return parent.namedItem(name).toElement();
}

bool TextToLong32(const QString& text, qint32& out) {
    bool ok = false;
    // long is wider than 32 bits here: the range is checked, not left to it.
    const long number = text.toLong(&ok, 10);
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return false;
    out = qint32(number);
    return true;
}

TSessionDescriptionReader::TSessionDescriptionReader(TSessionConfig& config, QString& error, bool joining)
    : fConfig(config), fError(error), fJoining(joining) {}

bool TSessionDescriptionReader::Read(const QDomDocument& document) {
    const QDomElement root = DescriptionSection(document, QStringLiteral("SessionInfo"));
    if (root.isNull()) return false;
    const QDomElement settings = DescriptionSection(root, QStringLiteral("Settings"));
    if (settings.isNull()) return false;
    ReadSettingsValues(settings);
    ReadAddresses(root);
    if (!ReadServers(settings)) return false;
    if (fJoining && !ReadLogin(settings)) return false;
    if (!ReadSession(settings)) return false;
    ReadMaxSizes(settings);
    ReadContents(root);
    return fJoining || ReadStartScreen(root);
}

void TSessionDescriptionReader::ReadSettingsValues(const QDomElement& settings) {
    bool skip = false;
    if (ReadNamedBool(settings, QStringLiteral("SkipDirect"), skip) && skip) TProxySettings::fgSkipDirect = true;
    skip = false;
    if (ReadNamedBool(settings, QStringLiteral("SkipAuto"), skip) && skip) TProxySettings::fgSkipAuto = true;
    ReadNamedBool(settings, QStringLiteral("DoNotDelete"), fConfig.fDoNotDelete);
    ReadNamedValue(settings, QStringLiteral("CustomerID"), fConfig.fCustomerID);
    ReadNamedValue(settings, QStringLiteral("OEMName"), fConfig.fOEMName);
    if (fConfig.fOEMName.isEmpty()) fConfig.fOEMName = QStringLiteral("Brevan");
    ReadNamedValue(settings, QStringLiteral("CompanyName"), fConfig.fCompanyName);
    if (fConfig.fCompanyName.isEmpty()) fConfig.fCompanyName = QStringLiteral("Kelvane, Inc");
    ReadNamedValue(settings, QStringLiteral("CID"), fConfig.fCID);
    ReadNamedValue(settings, QStringLiteral("DID"), fConfig.fDID);
    // "IgnoreCertErrors" is not honoured: a description never weakens how
    // server certificates are checked.
}

void TSessionDescriptionReader::ReadAddresses(const QDomElement& root) {
    auto readUrl = [this](const QDomElement& section, const QString& name, TSessionConfig::ESpecialUrls key) {
        QUrl url;
        if (ReadNamedUrl(section, name, url)) fConfig.fSpecialUrls[key] = url;
    };
    const QDomElement startTab = DescriptionSection(root, QStringLiteral("StartTab"));
    if (!startTab.isNull()) {
        readUrl(startTab, QStringLiteral("Url"), TSessionConfig::kUrlStartTab);
        ReadNamedBool(startTab, QStringLiteral("Custom"), fConfig.fCustomStartTab);
    }
    const QDomElement quenmar = DescriptionSection(root, QStringLiteral("Quenmar"));
    if (!quenmar.isNull()) {
        readUrl(quenmar, QStringLiteral("Url"), TSessionConfig::kUrlQuenmar);
        QUrl defaultUrl;
        if (!ReadNamedUrl(quenmar, QStringLiteral("DefaultUrl"), defaultUrl)) defaultUrl = QUrl(ksDefaultQuenmarUrl);
        fConfig.fSpecialUrls[TSessionConfig::kUrlQuenmarDefault] = defaultUrl;
    }
    const struct {
        const char* section;
        TSessionConfig::ESpecialUrls key;
    } plain[] = {{"MediaLink", TSessionConfig::kUrlMediaLink},
                 {"BrowserOnExit", TSessionConfig::kUrlBrowserOnExit},
                 {"WaitingList", TSessionConfig::kUrlWaitingList},
                 {"AboutTab", TSessionConfig::kUrlAboutTab}};
    for (const auto& entry : plain) {
        const QDomElement section = DescriptionSection(root, QLatin1String(entry.section));
        if (!section.isNull()) readUrl(section, QStringLiteral("Url"), entry.key);
    }
}

bool TSessionDescriptionReader::ReadServers(const QDomElement& settings) {
    const QDomElement servers = DescriptionSection(settings, QStringLiteral("Servers"));
    if (servers.isNull()) return false;
    ReadNamedAddress(servers, QStringLiteral("HTTP"), fConfig.fHttpServer);
    ReadNamedAddress(servers, QStringLiteral("Secure"), fConfig.fSecureServer);
    ReadNamedBool(servers, QStringLiteral("RequireSecurity"), fConfig.fRequireSecurity);
    ReadNamedBool(servers, QStringLiteral("ForceSSL"), fConfig.fForceSSL);

    bool usable = !fConfig.fHttpServer.IsEmpty() || !fConfig.fSecureServer.IsEmpty();
    if ((fConfig.fRequireSecurity || fConfig.fForceSSL) && fConfig.fSecureServer.IsEmpty()) usable = false;
    if (!usable || !ReadNamedValue(servers, QStringLiteral("GUID"), fConfig.fServerGUID)) {
        fError = TSessionConfig::tr("Unable to connect to server specified in Qxj: %1").arg(fConfig.fFilePath);
        return false;
    }

    if (!fConfig.fHttpServer.IsEmpty()) fConfig.fHttpServer.GetResolvedAddressCount();
    if (!fConfig.fSecureServer.IsEmpty()) fConfig.fSecureServer.GetResolvedAddressCount();
    ReadNamedValue(servers, QStringLiteral("Content"), fConfig.fContentServer);
    ReadNamedValue(servers, QStringLiteral("PvrUpload"), fConfig.fPvrUploadServer);
    if (fConfig.fPvrUploadServer.isEmpty()) fConfig.fPvrUploadServer = fConfig.fContentServer;
    ReadNamedValue(servers, QStringLiteral("RevoVarazu"), fConfig.fRevoVarazu);
    ReadNamedValue(servers, QStringLiteral("SiteProxy"), fConfig.fSiteProxy);
    const struct {
        const char* name;
        TSessionConfig::ESpecialUrls key;
    } urls[] = {{"ViewScoresUrl", TSessionConfig::kUrlViewScores},
                {"SendInviteUrl", TSessionConfig::kUrlSendInvite},
                {"HelpUrl", TSessionConfig::kUrlHelp}};
    for (const auto& entry : urls) {
        QUrl url;
        if (ReadNamedUrl(servers, QLatin1String(entry.name), url)) fConfig.fSpecialUrls[entry.key] = url;
    }
    return true;
}

bool TSessionDescriptionReader::ReadLogin(const QDomElement& settings) {
    const QDomElement login = DescriptionSection(settings, QStringLiteral("Login"));
    if (login.isNull()) return false;
    if (!ReadNamedLong(login, QStringLiteral("ID"), fConfig.fUserID)) return false;
    if (!ReadNamedValue(login, QStringLiteral("Name"), fConfig.fUserName)) return false;
    if (!ReadNamedValue(login, QStringLiteral("Password"), fConfig.fPassword)) return false;
    if (!ReadNamedValue(login, QStringLiteral("FullName"), fConfig.fUserFullName)) return false;
    ReadNamedValue(login, QStringLiteral("Email"), fConfig.fUserEmail);
    return true;
}

bool TSessionDescriptionReader::ReadSession(const QDomElement& settings) {
    const QDomElement session = DescriptionSection(settings, QStringLiteral("Session"));
    if (session.isNull()) return false;
    QString floorPolicy;
    if (!ReadSessionRequired(session, floorPolicy)) return false;
    ReadSessionOptional(session);
    ApplySessionKind(session, floorPolicy);
    ReadAssistants(session);
    AssignRole();
    ReadParticipationMeter(session);
    // An incomplete phone bridge fails the reading once the session's
    // sub-sections are all read.
    const bool complete = ReadConferencing(session);
    ReadAppShare(session);
    ReadConfig(session);
    ReadUserSettings(session);
    ReadStyle(session);
    return complete;
}

bool TSessionDescriptionReader::ReadSessionRequired(const QDomElement& session, QString& floorPolicy) {
    return ReadNamedLong(session, QStringLiteral("ID"), fConfig.fSessionID) &&
           ReadNamedValue(session, QStringLiteral("FullName"), fConfig.fSessionName) &&
           ReadNamedLong(session, QStringLiteral("Leader"), fConfig.fLeaderID) &&
           ReadNamedValue(session, QStringLiteral("LeaderFullName"), fConfig.fLeaderFullName) &&
           ReadNamedValue(session, QStringLiteral("FloorPolicy"), floorPolicy);
}

void TSessionDescriptionReader::ReadSessionOptional(const QDomElement& session) {
    ReadNamedValue(session, QStringLiteral("SessionPassword"), fConfig.fSessionPassword);
    ReadNamedValue(session, QStringLiteral("JoinMessage"), fConfig.fJoinMessage);
    fConfig.fJoinMessage.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    ReadNamedLong(session, QStringLiteral("UserLimit"), fConfig.fUserLimit);
    ReadNamedBool(session, QStringLiteral("Multicast"), fConfig.fMulticast);
}

void TSessionDescriptionReader::ApplySessionKind(const QDomElement& session, const QString& floorPolicy) {
    if (floorPolicy == QLatin1String("Open Discussion")) {
        fConfig.fFloorPolicy = TSessionConfig::kFloorOpenDiscussion;
        fConfig.fSessionKind = TSessionConfig::kSessionDorvane;
    } else if (floorPolicy == QLatin1String("Webcast")) {
        fConfig.fFloorPolicy = TSessionConfig::kFloorWebcast;
        fConfig.fSessionKind = TSessionConfig::kSessionPelmora;
        fConfig.fUserLimit = 32768;
    } else if (floorPolicy == QLatin1String("Helpdesk")) {
        fConfig.fFloorPolicy = TSessionConfig::kFloorHelpdesk;
        fConfig.fSessionKind = TSessionConfig::kSessionStavrin;
    } else {
        fConfig.fFloorPolicy = TSessionConfig::kFloorInstructorLed;
        fConfig.fSessionKind = TSessionConfig::kSessionQuillon;
        fConfig.fRestrictedLeader = floorPolicy == QLatin1String("Restricted Leader");
    }

    QString product;
    ReadNamedValue(session, QStringLiteral("Product"), product);
    if (product == QLatin1String("L")) fConfig.fSessionKind = TSessionConfig::kSessionQuillon;
    else if (product == QLatin1String("M")) fConfig.fSessionKind = TSessionConfig::kSessionDorvane;
    else if (product == QLatin1String("C")) fConfig.fSessionKind = TSessionConfig::kSessionPelmora;
    else if (product == QLatin1String("S")) fConfig.fSessionKind = TSessionConfig::kSessionStavrin;
    fConfig.fEditionName = EditionName(fConfig.fSessionKind);
}

void TSessionDescriptionReader::ReadAssistants(const QDomElement& session) {
    const QDomElement assistants = DescriptionSection(session, QStringLiteral("Assistants"));
    for (QDomNode node = assistants.firstChild(); !node.isNull(); node = node.nextSibling()) {
        qint32 id = 0;
        if (node.nodeName() == QLatin1String("Assistant") && ReadNamedLong(node.toElement(), QStringLiteral("ID"), id))
            fConfig.fAssistants.insert(id);
    }
}

void TSessionDescriptionReader::AssignRole() {
    if (fConfig.fUserID == fConfig.fLeaderID) fConfig.fRole = TSessionConfig::kRoleLeader;
    else if (fConfig.fAssistants.contains(fConfig.fUserID)) fConfig.fRole = TSessionConfig::kRoleAssistant;
    else fConfig.fRole = TSessionConfig::kRoleParticipant;
}

void TSessionDescriptionReader::ReadParticipationMeter(const QDomElement& session) {
    QString text = ksDefaultPMParams;
    ReadNamedValue(session, QStringLiteral("PMParams"), text);
    const QStringList parts = text.split(QLatin1Char(','));
    for (int position = 0; position < kPMParamCount; ++position) {
        qint32 value = 0;
        if (position < parts.size()) TextToLong32(parts.at(position), value);
        fConfig.fPMParams.append(value);
    }
}

void TSessionDescriptionReader::ReadConfig(const QDomElement& session) {
    const QDomElement config = DescriptionSection(session, QStringLiteral("Config"));
    if (config.isNull()) return;
    fConfig.fOptions = QVector<QString>(TSessionConfig::kOptionEnd);
    for (QDomNode node = config.firstChild(); !node.isNull(); node = node.nextSibling()) ReadConfigOption(node);
    DeriveSharingOptions();

    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    settings.SetValue(TSettings::ksAllowFloorHolderToControl,
                      fConfig.CheckRoleOption(TSessionConfig::kOptionAllowFloorholderTakeControl) ? 1 : 0);
    settings.EndGroup();

    TextToLong32(fConfig.GetOption(TSessionConfig::kOptionFixedAudioDelay), fConfig.fFixedAudioDelay);
    TextToLong32(fConfig.GetOption(TSessionConfig::kOptionFixedAudioVolume), fConfig.fFixedAudioVolume);
}

void TSessionDescriptionReader::ReadConfigOption(const QDomNode& node) {
    TSessionConfig::EOptions id = TSessionConfig::kOptionEnd;
    if (node.nodeName() == QLatin1String("Option")) {
        qint32 number = -1;
        if (ReadNamedLong(node.toElement(), QStringLiteral("ID"), number) && number >= 0 &&
            number < TSessionConfig::kOptionEnd)
            id = TSessionConfig::EOptions(number);
    } else {
        id = OptionNamed(node.nodeName());
    }
    if (id == TSessionConfig::kOptionEnd || !node.firstChild().isText()) return;
    fConfig.fOptions[id] = node.firstChild().nodeValue();
}

// Each specific sharing switch inherits the general one when not given; the
// general one then says whether any kind of sharing is hidden.
void TSessionDescriptionReader::DeriveSharingOptions() {
    const TSessionConfig::EOptions specific[] = {TSessionConfig::kOptionHideSharingDesktop,
                                                 TSessionConfig::kOptionHideSharingRegion,
                                                 TSessionConfig::kOptionHideSharingApp};
    bool anyHidden = false;
    for (TSessionConfig::EOptions id : specific) {
        if (fConfig.fOptions[id].isEmpty()) fConfig.fOptions[id] = fConfig.fOptions[TSessionConfig::kOptionHideSharing];
        anyHidden = anyHidden || fConfig.CheckFlagOption(id);
    }
    fConfig.fOptions[TSessionConfig::kOptionHideSharing] = anyHidden ? QStringLiteral("1") : QStringLiteral("0");
}

bool TSessionDescriptionReader::ReadStartScreen(const QDomElement& root) {
    const QDomElement screen = DescriptionSection(root, QStringLiteral("PvrStartScreen"));
    if (screen.isNull()) return false;
    bool complete = false;
    if (ReadNamedValue(screen, QStringLiteral("BackgroundColor"), fConfig.fPvrBackgroundColor))
        complete = ReadNamedValue(screen, QStringLiteral("Html"), fConfig.fPvrHtml);
    ReadNamedValue(screen, QStringLiteral("LogoURL"), fConfig.fPvrLogoUrl);
    return complete;
}
