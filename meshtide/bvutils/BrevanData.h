#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>

// Base of the library's long-lived, user-visible data objects (shares, the
// share manager, remote control): a fixed unique id, a display name, a
// picture and a ready state. Every live object sits in one class-wide
// dictionary under its id; all of them live on one thread, and the dictionary
// has no lock.
class TBrevanData : public QObject {
    Q_OBJECT

public:
    // A fresh id: a random UUID without braces.
    explicit TBrevanData(QObject* parent = nullptr);
    TBrevanData(const QString& id, QObject* parent);
    TBrevanData(const QString& id, const QString& name, QObject* parent);
    ~TBrevanData() override;

    const QString& id() const { return fID; }
    const QString& name() const { return fName; }
    const QImage& image() const { return fImage; }
    // 0 until first set, then 1 (ready) or -1 (not ready).
    int ready() const { return fReady.load(); }

    // By sign: positive is ready. Emits sigReady on every call.
    void setReady(int ready);
    // Emits sigNameChanged only when the name really changes.
    void setName(QString name);
    // Emits sigPictureChanged on every call.
    void setImage(const QImage& image);
    void powerUser(bool);

    // A later object with the same id replaces the earlier one.
    static void registerData(TBrevanData* data);
    // Removes whatever object is registered under the id.
    static void unregisterData(TBrevanData* data);
    static void unregisterData(QString id);

signals:
    void sigNameChanged(QString name);
    void sigPictureChanged();
    void sigReady(bool ready);

protected:
    // Not owning: objects remove themselves when they are destroyed.
    static QHash<QString, TBrevanData*> fDataDictionary;

private:
    QString fID;
    QString fName;
    QImage fImage;
    // Set from the transport thread too (a channel's grant), read anywhere.
    std::atomic<int> fReady{0};
};
