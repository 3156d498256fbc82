#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvsession/SessionDescriptionReader.h"
#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/Settings.h"

#include <QDomElement>
#include <QImage>
#include <QSet>

namespace {

// Listed when a conference names no recorder number of its own.
const QString ksDefaultRecorderNumber = QStringLiteral("8005550199");

struct TNamedMember {
    const char* name;
    qint32 TSessionConfig::*member;
};

struct TNamedFlag {
    const char* name;
    bool TSessionConfig::*member;
};

struct TNamedText {
    const char* name;
    QString TSessionConfig::*member;
};

const TNamedMember kConferencingNumbers[] = {
    {"VideoAutoAdjust", &TSessionConfig::fVideoAutoAdjust},
    {"VideoFrameRate", &TSessionConfig::fVideoFrameRate},
    {"VideoMode", &TSessionConfig::fVideoMode},
    {"SmoothResize", &TSessionConfig::fSmoothResize},
    {"MaxVidModeAllowed", &TSessionConfig::fMaxVidModeAllowed},
    {"AudioPacketSize", &TSessionConfig::fAudioPacketSize},
    {"SinWavePeriod", &TSessionConfig::fSinWavePeriod},
    {"SinWaveAmplitude", &TSessionConfig::fSinWaveAmplitude},
};

const TNamedFlag kConferencingFlags[] = {
    {"ShowAudioMonitor", &TSessionConfig::fShowAudioMonitor},
    {"ForceAudioWizard", &TSessionConfig::fForceAudioWizard},
    {"GenerateSinWave", &TSessionConfig::fGenerateSinWave},
    {"ListenToSelf", &TSessionConfig::fListenToSelf},
    {"MuteParticipantOnEntry", &TSessionConfig::fMuteParticipantOnEntry},
    {"LeaderControlledSpeakers", &TSessionConfig::fLeaderControlledSpeakers},
};

const TNamedMember kConferencingTuning[] = {
    {"ForceYUVFormat", &TSessionConfig::fForceYUVFormat},
    {"ForceVFW", &TSessionConfig::fForceVFW},
    {"EnableLoopback", &TSessionConfig::fEnableLoopback},
    {"AVMaxPacketSize", &TSessionConfig::fAVMaxPacketSize},
    {"AVBufferedReassembly", &TSessionConfig::fAVBufferedReassembly},
    {"ShowUserPicOnWait", &TSessionConfig::fShowUserPicOnWait},
    {"VideoBandwidthAdjustment", &TSessionConfig::fVideoBandwidthAdjustment},
    {"AudioCompressTrigger", &TSessionConfig::fAudioCompressTrigger},
    {"AudioCompressChunkSize", &TSessionConfig::fAudioCompressChunkSize},
    {"AudioCompressRemoveSize", &TSessionConfig::fAudioCompressRemoveSize},
    {"AudioCompressType", &TSessionConfig::fAudioCompressType},
    {"AudioCompressSaturationUL", &TSessionConfig::fAudioCompressSaturationUL},
    {"AudioCompressSaturationLL", &TSessionConfig::fAudioCompressSaturationLL},
    {"RecordMP3Audio", &TSessionConfig::fRecordMP3Audio},
    {"MixerLvlAdjust", &TSessionConfig::fMixerLvlAdjust},
    {"SpeexEnabled", &TSessionConfig::fSpeexEnabled},
    {"VP8KeyFrameInterval", &TSessionConfig::fVP8KeyFrameInterval},
    {"VP8BandWidthMultiplier", &TSessionConfig::fVP8BandWidthMultiplier},
};

const TNamedText kBridgeTexts[] = {
    {"BridgeID", &TSessionConfig::fBridgeID},
    {"Number", &TSessionConfig::fBridgeNumber},
    {"AlternateNumber", &TSessionConfig::fBridgeAlternateNumber},
    {"ConfID", &TSessionConfig::fBridgeConfID},
    {"ModeratorCode", &TSessionConfig::fBridgeModeratorCode},
    {"Passcode", &TSessionConfig::fBridgePasscode},
    {"UniquePasscode", &TSessionConfig::fBridgeUniquePasscode},
    {"PrePasscodePause", &TSessionConfig::fBridgePrePasscodePause},
    {"PostPasscodePause", &TSessionConfig::fBridgePostPasscodePause},
    {"Dialout", &TSessionConfig::fBridgeDialout},
};

// Read in this order between the frame rates and the block size.
const TNamedMember kShareFrameRates[] = {
    {"SnapFrameRate", &TSessionConfig::fSnapFrameRate},
    {"KeyFrameRate", &TSessionConfig::fKeyFrameRate},
    {"RecordFrameRate", &TSessionConfig::fRecordFrameRate},
    {"CursorFrameRate", &TSessionConfig::fCursorFrameRate},
};
const TNamedText kShareTitles[] = {
    {"AppShareTitle", &TSessionConfig::fAppShareTitle},
    {"RegionShareTitle", &TSessionConfig::fRegionShareTitle},
};
const TNamedMember kShareCells[] = {
    {"MaxCellSize", &TSessionConfig::fMaxCellSize},
    {"CellScaleFactor", &TSessionConfig::fCellScaleFactor},
    {"DebugLevel", &TSessionConfig::fDebugLevel},
};
const TNamedText kShareDebugFiles[] = {
    {"DebugLogFile", &TSessionConfig::fDebugLogFile},
    {"DebugLogPath", &TSessionConfig::fDebugLogPath},
};
const TNamedMember kShareLimits[] = {
    {"BaseFrameInterval", &TSessionConfig::fBaseFrameInterval},
    {"DeltaSizeBeforeBase", &TSessionConfig::fDeltaSizeBeforeBase},
    {"MaxDiffWidth", &TSessionConfig::fMaxDiffWidth},
    {"MaxDiffPixels", &TSessionConfig::fMaxDiffPixels},
    {"MaxDiffDeltaCount", &TSessionConfig::fMaxDiffDeltaCount},
    {"MaxPngByteCount", &TSessionConfig::fMaxPngByteCount},
};

struct TBuiltInType {
    TContentType::ETypes type;
    const char* name;
    const char* resource;
    // Whether its path is the fully encoded special address url.
    bool hasUrl;
    TSessionConfig::ESpecialUrls url;
};

// Appended, in this order, for every type no task produced; "LiveVideo" always.
const TBuiltInType kBuiltInTypes[] = {
    {TContentType::kTypeSharing, "Sharing", "btn_appshare_on", false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeStart, "Start", "img_tab_start", true, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeFeedBack, "FeedBack", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeChat, "Chat", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeSendInvite, "Send Invite", "btn_invite", false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeViewScores, "View Scores", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeGreenMeter, "Green Meter", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeApplicationSelect, "Application Select", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeVoradav, "Voradav", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeBrowserOnly, "BrowserOnly", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeVideoMatrix, "VideoMatrix", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeWaitingList, "Waiting List", nullptr, true, TSessionConfig::kUrlWaitingList},
    {TContentType::kTypeClientHelp, "ClientHelp", nullptr, false, TSessionConfig::kUrlStartTab},
    {TContentType::kTypeAbout, "About", nullptr, false, TSessionConfig::kUrlStartTab},
};

const QSet<int> kTaskTypes = {7, 9, 10, 11, 12, 13, 14, 17, 18, 19, 101, 102, 104, 105};

const char* const kResourceAttributes[] = {"Size",  "Width", "Format",      "Resolution", "quality",
                                           "Pages", "DateCreated", "URL", "Combined"};

template <typename Table>
void ReadNumbers(const QDomElement& section, const Table& table, TSessionConfig& config) {
    for (const auto& entry : table) ReadNamedLong(section, QLatin1String(entry.name), config.*entry.member);
}

template <typename Table>
void ReadTexts(const QDomElement& section, const Table& table, TSessionConfig& config) {
    for (const auto& entry : table) ReadNamedValue(section, QLatin1String(entry.name), config.*entry.member);
}

// A number of the section, or the fallback when it is absent or no number.
qint32 NumberOr(const QDomElement& section, const QString& name, qint32 fallback) {
    qint32 value = fallback;
    ReadNamedLong(section, name, value);
    return value;
}

// A base-10 text; 0 when it is none.
qint32 NumberOrZero(const QString& text) {
    qint32 value = 0;
    TextToLong32(text, value);
    return value;
}

// The session description's form of an address: "IP:host,port".
QString ConferencingAddress(const QDomElement& section, const QString& name) {
    QString text;
    ReadNamedValue(section, name, text);
    if (text.startsWith(QLatin1String("IP:"))) text.remove(0, 3);
    return text.replace(QLatin1Char(','), QLatin1Char(':'));
}

int ConferenceTypeOf(const QString& text) {
    static const char* const kTypes[] = {"Audio", "VideoOnly", "A/V", "MCAudio", "MCVideo", "MCVideoOnly"};
    for (int i = 0; i < 6; ++i)
        if (text == QLatin1String(kTypes[i])) return i + 1;
    return 0;
}

// The bridge carries the audio: the conference keeps only its video.
int WithoutComputerAudio(int type) {
    switch (type) {
    case 1:
    case 4: return 0;
    case 3: return 2;
    case 5: return 6;
    default: return type;
    }
}

QString FullyEncoded(const QUrl& url) {
    return url.isValid() ? QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded)) : QString();
}

TButtonImageSet TaskImages(const QString& iconName) {
    TButtonImageSet images;
    if (iconName.isEmpty()) return images;
    const TResources::EResources resource = TResources::GetResourceFromName(iconName);
    if (resource != TResources::eResNone) {
        images.setResource(resource, 1);
        return images;
    }
    const QString path = TResources::GetNamedResourcePath(iconName);
    QImage image;
    if (!path.isEmpty() && image.load(path)) images.setImage(TButtonImageSet::eImageNormal, image);
    return images;
}

}  // namespace

bool TSessionDescriptionReader::ReadConferencing(const QDomElement& session) {
    const QDomElement conferencing = DescriptionSection(session, QStringLiteral("Conferencing"));
    if (conferencing.isNull()) return true;
    QString text;
    ReadNamedValue(conferencing, QStringLiteral("Type"), text);
    fConfig.fConferenceType = ConferenceTypeOf(text);
    text.clear();
    ReadNamedValue(conferencing, QStringLiteral("AudioBandwidth"), text);
    if (text == QLatin1String("Low")) fConfig.fAudioBandwidth = 1;
    else if (text == QLatin1String("Medium")) fConfig.fAudioBandwidth = 2;
    else if (text == QLatin1String("High")) fConfig.fAudioBandwidth = 3;
    fConfig.fAudioAddress = ConferencingAddress(conferencing, QStringLiteral("AudioAddress"));
    ReadNamedLong(conferencing, QStringLiteral("UseBandwidthThrottling"), fConfig.fUseBandwidthThrottling);
    if (fConfig.fUseBandwidthThrottling < 0 || fConfig.fUseBandwidthThrottling > 2) fConfig.fUseBandwidthThrottling = 1;
    ReadNumbers(conferencing, kConferencingNumbers, fConfig);
    for (const TNamedFlag& flag : kConferencingFlags)
        ReadNamedBool(conferencing, QLatin1String(flag.name), fConfig.*flag.member);
    ReadNumbers(conferencing, kConferencingTuning, fConfig);
    fConfig.fVideoAddress = ConferencingAddress(conferencing, QStringLiteral("VideoAddress"));
    ReadNamedValue(conferencing, QStringLiteral("ConferenceRecorder"), fConfig.fConferenceRecorder);
    ReadNamedValue(conferencing, QStringLiteral("RecordingServerURL"), fConfig.fRecordingServerUrl);
    ReadNamedBool(conferencing, QStringLiteral("VoipListenOnly"), fConfig.fVoipListenOnly);
    ReadNamedBool(conferencing, QStringLiteral("ForceVoipListenOnly"), fConfig.fForceVoipListenOnly);
    ReadRecorderNumbers(conferencing);
    return ReadPhoneBridge(conferencing);
}

void TSessionDescriptionReader::ReadRecorderNumbers(const QDomElement& conferencing) {
    const QDomElement numbers = DescriptionSection(conferencing, QStringLiteral("RecorderNumbers"));
    for (QDomNode node = numbers.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.nodeName() == QLatin1String("RecorderNumber") && node.firstChild().isText())
            fConfig.fRecorderNumbers.append(node.firstChild().nodeValue());
    }
    if (fConfig.fRecorderNumbers.isEmpty()) fConfig.fRecorderNumbers.append(ksDefaultRecorderNumber);
}

bool TSessionDescriptionReader::ReadPhoneBridge(const QDomElement& conferencing) {
    const QDomElement bridge = DescriptionSection(conferencing, QStringLiteral("PhoneBridge"));
    if (bridge.isNull()) return true;
    ReadTexts(bridge, kBridgeTexts, fConfig);
    ReadNamedBool(bridge, QStringLiteral("DialOutOnly"), fConfig.fBridgeDialOutOnly);
    ReadNamedValue(bridge, QStringLiteral("AccountID"), fConfig.fBridgeAccountID);

    QDomElement numbers = DescriptionSection(bridge, QStringLiteral("International"));
    if (numbers.isNull()) numbers = DescriptionSection(bridge, QStringLiteral("RudideZizu"));
    if (!numbers.isNull() && NumberOr(numbers, QStringLiteral("Enabled"), 0) != 0) {
        for (QDomNode node = numbers.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (node.nodeName() != QLatin1String("NumberDetail")) continue;
            QString location, number;
            ReadNamedValue(node.toElement(), QStringLiteral("Location"), location);
            ReadNamedValue(node.toElement(), QStringLiteral("Number"), number);
            if (!location.isEmpty() && !number.isEmpty()) fConfig.fBridgeNumbers.append(qMakePair(location, number));
        }
    }

    if (fConfig.fBridgeID.isEmpty()) return true;
    fConfig.fConferenceType = WithoutComputerAudio(fConfig.fConferenceType);
    return !fConfig.fBridgeNumber.isEmpty() && !fConfig.fBridgeConfID.isEmpty() &&
           !fConfig.GetConfBridgePin().isEmpty();
}

void TSessionDescriptionReader::ReadAppShare(const QDomElement& session) {
    const QDomElement share = DescriptionSection(session, QStringLiteral("AppShare"));
    if (share.isNull()) return;
    QString bandwidth;
    ReadNamedValue(share, QStringLiteral("Bandwidth"), bandwidth);
    if (!bandwidth.isEmpty()) {
        const QString word = bandwidth.toUpper();
        if (word == QLatin1String("LOW")) fConfig.fShareBandwidth = 14000;
        else if (word == QLatin1String("MEDIUM")) fConfig.fShareBandwidth = 30000;
        else if (word == QLatin1String("HIGH")) fConfig.fShareBandwidth = 50000;
        else {
            const qint32 number = NumberOrZero(bandwidth);
            fConfig.fShareBandwidth = (number < 5000 || number > 1000000) ? 30000 : number;
        }
    }
    ReadNamedLong(share, QStringLiteral("MaxBandwidth"), fConfig.fShareMaxBandwidth);
    bool canRemote = false;
    if (ReadNamedBool(share, QStringLiteral("CanRemote"), canRemote)) fConfig.fNoRemoteControl = !canRemote;

    const qint32 depth = NumberOr(share, QStringLiteral("ColorDepth"), fConfig.fShareBandwidth >= 90000 ? 2 : 0);
    if (depth >= 0 && depth <= 3) fConfig.fShareColorDepth = TSessionConfig::EColorDepth(depth);
    qint32 throttling = 0;
    if (ReadNamedLong(share, QStringLiteral("Throttling"), throttling))
        fConfig.fShareThrottling = (throttling >= 0 && throttling <= 2) ? throttling : 0;
    fConfig.fShareBaselineQuality = qint16(NumberOr(share, QStringLiteral("BaselineQuality"), -1));
    fConfig.fShareDeltaQuality = qint16(NumberOr(share, QStringLiteral("DeltaQuality"), -1));
    // Numbers only: the word "true" gives the default.
    fConfig.fDesktopShareFullScreen = NumberOr(share, QStringLiteral("DesktopShareFullScreen"), 1) != 0;
    fConfig.fStopAppshareOnRestore = NumberOr(share, QStringLiteral("StopAppshareOnRestore"), 0) != 0;
    fConfig.fMaxCompression = NumberOr(share, QStringLiteral("MaxCompression"), 0) != 0;
    fConfig.fThrottleCap = NumberOr(share, QStringLiteral("ThrottleCap"), 0);
    fConfig.fUseGl = NumberOr(share, QStringLiteral("UseGl"), 0) != 0;
    fConfig.fApplicationRefresh = NumberOr(share, QStringLiteral("ApplicationRefresh"), 1000);
    ReadNumbers(share, kShareFrameRates, fConfig);
    ReadTexts(share, kShareTitles, fConfig);
    ReadNumbers(share, kShareCells, fConfig);
    ReadTexts(share, kShareDebugFiles, fConfig);
    ReadNumbers(share, kShareLimits, fConfig);
    ReadBlockSize(share);
    WriteShareSettings();
}

void TSessionDescriptionReader::ReadBlockSize(const QDomElement& share) {
    QString text;
    ReadNamedValue(share, QStringLiteral("BlockSize"), text);
    if (text.isEmpty()) return;
    const int comma = text.indexOf(QLatin1Char(','));
    const QString width = comma < 0 ? text : text.left(comma);
    const QString height = comma < 0 ? QString() : text.mid(comma + 1);
    auto store = [](const QString& part, qint32& member) {
        if (part.isEmpty()) return;
        const qint32 value = NumberOrZero(part);
        if (value != -1) member = value;
    };
    store(width, fConfig.fBlockWidth);
    store(height, fConfig.fBlockHeight);
}

// A value the user saved wins over the description's for the two switches.
void TSessionDescriptionReader::WriteShareSettings() {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    settings.SetValue(TSettings::ksSpeedLimit, fConfig.fShareBandwidth);
    settings.SetValue(TSettings::ksColorDepth, int(fConfig.fShareColorDepth));
    settings.SetValue(TSettings::ksAppShareThrottle, fConfig.fShareThrottling);
    if (!settings.Contains(TSettings::ksAppShareDesktopFullScreen))
        settings.SetValue(TSettings::ksAppShareDesktopFullScreen, fConfig.fDesktopShareFullScreen);
    if (!settings.Contains(TSettings::ksShareEndOnRestore))
        settings.SetValue(TSettings::ksShareEndOnRestore, fConfig.fStopAppshareOnRestore);
    settings.EndGroup();
}

void TSessionDescriptionReader::ReadUserSettings(const QDomElement& session) {
    const QDomElement settings = DescriptionSection(session, QStringLiteral("UserSettings"));
    for (QDomNode node = settings.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QString name;
        if (node.nodeName() == QLatin1String("UserSetting") &&
            ReadNamedValue(node.toElement(), QStringLiteral("name"), name) && !name.isEmpty() &&
            node.firstChild().isText())
            fConfig.fUserSettings.insert(name, node.firstChild().nodeValue());
    }
}

void TSessionDescriptionReader::ReadMaxSizes(const QDomElement& settings) {
    const QDomElement sizes = DescriptionSection(settings, QStringLiteral("MaxSizes"));
    if (sizes.isNull()) return;
    ReadNamedULong(sizes, QStringLiteral("Slatewell"), fConfig.fMaxSlatewellSize);
    ReadNamedULong(sizes, QStringLiteral("QNA"), fConfig.fMaxQnaSize);
    ReadNamedULong(sizes, QStringLiteral("PowerPoint"), fConfig.fMaxPowerPointSize);
    ReadNamedULong(sizes, QStringLiteral("Recording"), fConfig.fMaxRecordingSize);
    ReadNamedULong(sizes, QStringLiteral("FileTransfer"), fConfig.fMaxFileTransferSize);
}

void TSessionDescriptionReader::ReadContents(const QDomElement& root) {
    const QDomElement contents = DescriptionSection(root, QStringLiteral("Contents"));
    if (contents.isNull()) return;
    ReadTasks(DescriptionSection(contents, QStringLiteral("Tasks")));
    ReadResources(DescriptionSection(contents, QStringLiteral("Resources")));
}

void TSessionDescriptionReader::ReadTasks(const QDomElement& tasks) {
    QSet<int> produced;
    for (QDomNode node = tasks.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.nodeName() != QLatin1String("Task")) continue;
        const QDomElement task = node.toElement();
        qint32 id = 0;
        QString name;
        if (!ReadNamedLong(task, QStringLiteral("ID"), id) || !kTaskTypes.contains(id)) continue;
        if (!ReadNamedValue(task, QStringLiteral("Name"), name)) continue;
        QString iconName, ext, path, browseTitle, browseString, browseFilter;
        bool visible = false;
        ReadNamedValue(task, QStringLiteral("IconName"), iconName);
        ReadNamedValue(task, QStringLiteral("Ext"), ext);
        ReadNamedValue(task, QStringLiteral("Path"), path);
        ReadNamedValue(task, QStringLiteral("BrowseTitle"), browseTitle);
        ReadNamedValue(task, QStringLiteral("BrowseString"), browseString);
        ReadNamedValue(task, QStringLiteral("BrowseFilter"), browseFilter);
        ReadNamedBool(task, QStringLiteral("Visible"), visible);
        if (path.isEmpty() && id == TContentType::kTypeQuenmar)
            path = FullyEncoded(fConfig.GetSpecialUrl(TSessionConfig::kUrlQuenmar));
        if (path.isEmpty() && id == TContentType::kTypeMedia)
            path = FullyEncoded(fConfig.GetSpecialUrl(TSessionConfig::kUrlMediaLink));
        fConfig.fContentTypes.append(TContentType(TContentType::ETypes(id), name, TaskImages(iconName), ext, path,
                                                  browseTitle, browseString, browseFilter, visible));
        produced.insert(id);
    }
    for (const TBuiltInType& builtIn : kBuiltInTypes) {
        if (produced.contains(builtIn.type)) continue;
        const TButtonImageSet images =
            builtIn.resource ? TButtonImageSet(TResources::GetResourceFromName(QLatin1String(builtIn.resource)),
                                               TResources::eResNone, TResources::eResNone, TResources::eResNone)
                             : TButtonImageSet();
        const QString path = builtIn.hasUrl ? FullyEncoded(fConfig.GetSpecialUrl(builtIn.url)) : QString();
        fConfig.fContentTypes.append(TContentType(builtIn.type, QLatin1String(builtIn.name), images, QString(), path,
                                                  QString(), QString(), QString(), true));
    }
    fConfig.fContentTypes.append(TContentType(TContentType::kTypeLiveVideo, QStringLiteral("LiveVideo"),
                                              TButtonImageSet(), QString(), QString(), QString(), QString(),
                                              QString(), true));
}

void TSessionDescriptionReader::ReadResources(const QDomElement& resources) {
    for (QDomNode node = resources.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.nodeName() != QLatin1String("Resource")) continue;
        const QDomElement resource = node.toElement();
        qint32 id = 0, instanceId = 0, typeId = 0;
        QString name;
        if (!ReadNamedLong(resource, QStringLiteral("ID"), id) ||
            !ReadNamedLong(resource, QStringLiteral("InstanceId"), instanceId) ||
            !ReadNamedValue(resource, QStringLiteral("Name"), name) ||
            !ReadNamedLong(resource, QStringLiteral("TypeId"), typeId))
            continue;
        const TContentType type = fConfig.GetContentType(typeId);
        if (type.GetType() == TContentType::kTypeNone) continue;
        QString description, pvrInstance;
        bool visible = true, start = false, folderLevel = false;
        ReadNamedValue(resource, QStringLiteral("Description"), description);
        ReadNamedBool(resource, QStringLiteral("Visible"), visible);
        ReadNamedBool(resource, QStringLiteral("Start"), start);
        ReadNamedBool(resource, QStringLiteral("FolderLevel"), folderLevel);
        ReadNamedValue(resource, QStringLiteral("pvrInstanceID"), pvrInstance);
        bool ok = false;
        const qint64 pvrInstanceId = pvrInstance.toLongLong(&ok, 10);

        TAgendaItem::TAttributes attributes;
        for (const char* attribute : kResourceAttributes) {
            QString value;
            if (!ReadNamedValue(resource, QLatin1String(attribute), value)) continue;
            const bool quality = qstrcmp(attribute, "quality") == 0;
            attributes.append(qMakePair(quality ? QStringLiteral("Quality") : QLatin1String(attribute), value));
        }
        TAgendaItem item(id, name, type, description, visible, start, attributes);
        item.SetInstanceID(instanceId);
        item.SetPvrInstanceID(ok ? pvrInstanceId : 0);
        item.SetFolderLevel(folderLevel);
        fConfig.fAgendaItems.append(item);
    }
}
