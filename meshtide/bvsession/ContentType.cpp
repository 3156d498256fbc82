#include "meshtide/bvsession/ContentType.h"

#include "meshtide/bvutils/WebServices.h"

class TContentType::TData : public QSharedData {
public:
    ETypes fType = kTypeNone;
    QString fFileType;
    QString fMimeType;
    QString fName;
    TButtonImageSet fImages;
    QString fExt;
    QString fPath;
    QString fBrowseTitle;
    QString fBrowseString;
    QString fBrowseFilter;
    bool fVisible = false;
    bool fNoActivate = false;
    bool fLocalOnly = false;
};

TContentType::TContentType() : fData(new TData) {}

TContentType::TContentType(ETypes type, QString name, TButtonImageSet images, QString ext, QString path,
                           QString browseTitle, QString browseString, QString browseFilter, bool visible)
    : fData(new TData) {
    if (name.isEmpty()) return;
    fData->fType = type;
    fData->fName = name;
    fData->fImages = images;
    fData->fExt = ext;
    fData->fPath = path;
    fData->fBrowseTitle = browseTitle;
    fData->fBrowseString = browseString;
    fData->fBrowseFilter = browseFilter;
    fData->fVisible = visible;

    auto fileKind = [this](const QString& fileType, const QString& mimeType) {
        fData->fFileType = fileType;
        fData->fMimeType = mimeType;
    };
    switch (type) {
    case kTypePolling:
        fileKind(ksFileSvc_File_Type_QnA, ksFileSvc_File_Type_QnA_MIMEType);
        fData->fNoActivate = true;
        break;
    case kTypeRecording: fileKind(ksFileSvc_File_Type_Recording, ksFileSvc_File_Type_Recording_MIMEType); break;
    case kTypeSlatewell: fileKind(ksFileSvc_File_Type_Slatewell, ksFileSvc_File_Type_Slatewell_MIMEType); break;
    case kTypePowerPoint: fileKind(ksFileSvc_File_Type_PowerPoint, ksFileSvc_File_Type_PowerPoint_MIMEType); break;
    case kTypePvrRecording:
        fileKind(ksFileSvc_File_Type_PVRRecording, ksFileSvc_File_Type_PVRRecording_MIMEType);
        break;
    case kTypeTest:
    case kTypeQuenmar:
    case kTypeMedia:
    case kTypeSurvey: fData->fNoActivate = true; break;
    case kTypeFeedBack:
    case kTypeStart:
    case kTypeSendInvite:
    case kTypeViewScores:
    case kTypeApplicationSelect:
    case kTypeBrowserOnly:
    case kTypeVideoMatrix:
    case kTypeWaitingList:
    case kTypeClientHelp:
    case kTypeAbout:
        fData->fNoActivate = true;
        fData->fLocalOnly = true;
        break;
    default: break;
    }
}

TContentType::TContentType(const TContentType& other) = default;
TContentType& TContentType::operator=(const TContentType& other) = default;
TContentType::~TContentType() = default;

TContentType::ETypes TContentType::GetType() const { return fData->fType; }
void TContentType::SetType(ETypes type) { fData->fType = type; }
QString TContentType::GetFileType() const { return fData->fFileType; }
void TContentType::SetFileType(const QString& fileType) { fData->fFileType = fileType; }
QString TContentType::GetMimeType() const { return fData->fMimeType; }
void TContentType::SetMimeType(const QString& mimeType) { fData->fMimeType = mimeType; }
QString TContentType::GetName() const { return fData->fName; }
void TContentType::SetName(const QString& name) { fData->fName = name; }
TButtonImageSet TContentType::GetImages() const { return fData->fImages; }
void TContentType::SetImages(const TButtonImageSet& images) { fData->fImages = images; }
QString TContentType::GetExt() const { return fData->fExt; }
void TContentType::SetExt(const QString& ext) { fData->fExt = ext; }
QString TContentType::GetPath() const { return fData->fPath; }
void TContentType::SetPath(const QString& path) { fData->fPath = path; }
QString TContentType::GetBrowseTitle() const { return fData->fBrowseTitle; }
void TContentType::SetBrowseTitle(const QString& title) { fData->fBrowseTitle = title; }
QString TContentType::GetBrowseString() const { return fData->fBrowseString; }
void TContentType::SetBrowseString(const QString& text) { fData->fBrowseString = text; }
QString TContentType::GetBrowseFilter() const { return fData->fBrowseFilter; }
void TContentType::SetBrowseFilter(const QString& filter) { fData->fBrowseFilter = filter; }
bool TContentType::IsVisible() const { return fData->fVisible; }
void TContentType::SetVisible(bool visible) { fData->fVisible = visible; }
bool TContentType::IsNoActivate() const { return fData->fNoActivate; }
void TContentType::SetNoActivate(bool noActivate) { fData->fNoActivate = noActivate; }
bool TContentType::IsLocalOnly() const { return fData->fLocalOnly; }
void TContentType::SetLocalOnly(bool localOnly) { fData->fLocalOnly = localOnly; }

class TAgendaItem::TData : public QSharedData {
public:
    qint32 fID = -1;
    qint32 fInstanceID = -1;
    qint64 fPvrInstanceID = 0;
    QString fName;
    QString fDescription;
    TContentType fContentType;
    QMap<QString, QString> fAttributes;
    bool fVisible = false;
    bool fStart = false;
    bool fFolderLevel = false;
};

TAgendaItem::TAgendaItem() : fData(new TData) {}

TAgendaItem::TAgendaItem(long id, QString name, const TContentType& type, QString description, bool visible,
                         bool start, const TAttributes& attributes)
    : fData(new TData) {
    fData->fID = qint32(id);
    fData->fName = name;
    fData->fContentType = type;
    fData->fDescription = description;
    fData->fVisible = visible;
    fData->fStart = start;
    setAttributes(attributes);
}

TAgendaItem::TAgendaItem(const TAgendaItem& other) = default;
TAgendaItem& TAgendaItem::operator=(const TAgendaItem& other) = default;
TAgendaItem::~TAgendaItem() = default;

qint32 TAgendaItem::GetID() const { return fData->fID; }
void TAgendaItem::SetID(qint32 id) { fData->fID = id; }
qint32 TAgendaItem::GetInstanceID() const { return fData->fInstanceID; }
void TAgendaItem::SetInstanceID(qint32 id) { fData->fInstanceID = id; }
qint64 TAgendaItem::GetPvrInstanceID() const { return fData->fPvrInstanceID; }
void TAgendaItem::SetPvrInstanceID(qint64 id) { fData->fPvrInstanceID = id; }
QString TAgendaItem::GetName() const { return fData->fName; }
void TAgendaItem::SetName(const QString& name) { fData->fName = name; }
QString TAgendaItem::GetDescription() const { return fData->fDescription; }
void TAgendaItem::SetDescription(const QString& description) { fData->fDescription = description; }
TContentType TAgendaItem::GetContentType() const { return fData->fContentType; }
void TAgendaItem::SetContentType(const TContentType& type) { fData->fContentType = type; }
bool TAgendaItem::IsVisible() const { return fData->fVisible; }
void TAgendaItem::SetVisible(bool visible) { fData->fVisible = visible; }
bool TAgendaItem::IsStart() const { return fData->fStart; }
void TAgendaItem::SetStart(bool start) { fData->fStart = start; }
bool TAgendaItem::IsFolderLevel() const { return fData->fFolderLevel; }
void TAgendaItem::SetFolderLevel(bool folderLevel) { fData->fFolderLevel = folderLevel; }

void TAgendaItem::setAttributes(const TAttributes& attributes) {
    fData->fAttributes.clear();
    for (const auto& pair : attributes) fData->fAttributes.insert(pair.first, pair.second);
}

void TAgendaItem::attributes(TAttributes& list) const {
    list.clear();
    for (auto it = fData->fAttributes.constBegin(); it != fData->fAttributes.constEnd(); ++it)
        list.append(qMakePair(it.key(), it.value()));
}

QString TAgendaItem::attribute(const QString& name) const { return fData->fAttributes.value(name); }
