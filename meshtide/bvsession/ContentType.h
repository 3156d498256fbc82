#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A kind of session content and an agenda entry. Completed with the session
// configuration model; so far the values the session join sends.
class TContentType {
public:
    TContentType() = default;
    TContentType(int id, const QString& name, const QString& path)
        : fId(id), fName(name), fPath(path) {}

    int GetID() const { return fId; }
    QString GetName() const { return fName; }
    QString GetPath() const { return fPath; }

private:
    int fId = 0;
    QString fName;
    QString fPath;
};

class TAgendaItem {
public:
    using TAttributes = QList<QPair<QString, QString>>;

    int fAgendaID = 0;
    int fInstanceID = 0;
    qint64 fPvrInstanceID = 0;
    TContentType fContentType;
    QString fName;
    QString fDescription;
    bool fVisible = false;
    bool fAutoStart = false;
    TAttributes fAttributes;

    void attributes(TAttributes& list) const { list = fAttributes; }
};
