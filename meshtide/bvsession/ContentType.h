#pragma once

#include "meshtide/bvutils/ButtonImageSet.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QSharedDataPointer>
#include <QString>

// A kind of session content: its type number, name, button images, file
// chooser texts and the behaviour its number fixes. A copy-on-write value.
class TContentType {
public:
    enum ETypes : int {
        kTypeNone = 0,
        kTypePolling = 7,
        kTypeRecording = 9,
        kTypeTest = 10,
        kTypeQuenmar = 11,
        kTypeMedia = 12,
        kTypeSlatewell = 13,
        kTypePowerPoint = 14,
        kTypeSurvey = 17,
        kTypeGreenMeter = 18,
        kTypePvrRecording = 19,
        kTypeSharing = 101,
        kTypeVoradav = 102,
        kTypeLiveVideo = 103,
        kTypeFeedBack = 104,
        kTypeChat = 105,
        kTypeStart = 200,
        kTypeSendInvite = 201,
        kTypeViewScores = 202,
        kTypeFileTransfer = 203,
        kTypeBreakout = 204,
        kTypeApplicationSelect = 205,
        kTypeBrowserOnly = 206,
        kTypeVideoMatrix = 207,
        kTypeWaitingList = 208,
        kTypeClientHelp = 209,
        kTypeAbout = 210
    };

    class TData;

    // The empty record: type 0, no texts, no flags.
    TContentType();
    // An empty name gives the empty record whatever the other arguments.
    TContentType(ETypes type, QString name, TButtonImageSet images = TButtonImageSet(), QString ext = QString(),
                 QString path = QString(), QString browseTitle = QString(), QString browseString = QString(),
                 QString browseFilter = QString(), bool visible = false);
    TContentType(const TContentType& other);
    TContentType& operator=(const TContentType& other);
    ~TContentType();

    ETypes GetType() const;
    void SetType(ETypes type);
    // The file service's type code and the MIME type of this kind's files.
    QString GetFileType() const;
    void SetFileType(const QString& fileType);
    QString GetMimeType() const;
    void SetMimeType(const QString& mimeType);
    QString GetName() const;
    void SetName(const QString& name);
    TButtonImageSet GetImages() const;
    void SetImages(const TButtonImageSet& images);
    QString GetExt() const;
    void SetExt(const QString& ext);
    QString GetPath() const;
    void SetPath(const QString& path);
    QString GetBrowseTitle() const;
    void SetBrowseTitle(const QString& title);
    QString GetBrowseString() const;
    void SetBrowseString(const QString& text);
    QString GetBrowseFilter() const;
    void SetBrowseFilter(const QString& filter);
    bool IsVisible() const;
    void SetVisible(bool visible);
    // Invocations open it unshared.
    bool IsNoActivate() const;
    void SetNoActivate(bool noActivate);
    // Handled by this client alone: never staged, its invocations stay local.
    bool IsLocalOnly() const;
    void SetLocalOnly(bool localOnly);

private:
    QSharedDataPointer<TData> fData;
};

// One entry of the session's agenda: a prepared piece of content with its
// ids, texts, flags and attributes (ordered by name). A copy-on-write value.
class TAgendaItem {
public:
    using TAttributes = QList<QPair<QString, QString>>;

    class TData;

    // Ids -1, no PVR instance, an empty content type, no attributes.
    TAgendaItem();
    // A later pair with the same name replaces an earlier one.
    TAgendaItem(long id, QString name, const TContentType& type, QString description, bool visible, bool start,
                const TAttributes& attributes);
    TAgendaItem(const TAgendaItem& other);
    TAgendaItem& operator=(const TAgendaItem& other);
    ~TAgendaItem();

    // The server-side resource the entry shows.
    qint32 GetID() const;
    void SetID(qint32 id);
    // The entry's id in the agenda; -1 until the server confirmed it.
    qint32 GetInstanceID() const;
    void SetInstanceID(qint32 id);
    qint64 GetPvrInstanceID() const;
    void SetPvrInstanceID(qint64 id);
    QString GetName() const;
    void SetName(const QString& name);
    QString GetDescription() const;
    void SetDescription(const QString& description);
    TContentType GetContentType() const;
    void SetContentType(const TContentType& type);
    bool IsVisible() const;
    void SetVisible(bool visible);
    // The entry starts by itself.
    bool IsStart() const;
    void SetStart(bool start);
    bool IsFolderLevel() const;
    void SetFolderLevel(bool folderLevel);

    // Replaces every attribute.
    void setAttributes(const TAttributes& attributes);
    // Every pair in ascending name order.
    void attributes(TAttributes& list) const;
    // Exactly that name's value; empty when there is none.
    QString attribute(const QString& name) const;

private:
    QSharedDataPointer<TData> fData;
};

Q_DECLARE_METATYPE(TAgendaItem)
