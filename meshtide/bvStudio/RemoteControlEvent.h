#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QPoint>
#include <QString>

// One remote-control event: a small XML document (type "remote", one "rc"
// element whose attributes are the fields) with optional binary data beside
// it (clipboard images).
class TRemoteControlEvent : public QDomDocument {
public:
    enum ERemoteEventType {
        kRC_KeyDown = 0,
        kRC_KeyUp = 1,
        kRC_ClipboardText = 4,
        kRC_ControlActive = 5,
        kRC_MouseMove = 6,
        kRC_MouseDown = 7,
        kRC_MouseUp = 8,
        kRC_MouseDoubleClick = 9,
        kRC_ClipboardImage = 12,
    };

    enum EButtonType {
        kButtonNone = 0,
        kButtonLeft = 1,
        kButtonMiddle = 2,
        kButtonRight = 3,
        kButtonExtra1 = 4,
        kButtonExtra2 = 5,
    };

    TRemoteControlEvent(QString id, ERemoteEventType type);
    // Parses a received event; text that is not XML leaves an empty document.
    explicit TRemoteControlEvent(QString text);

    const QString& id() const { return fId; }
    const QByteArray& binaryData() const { return fBinaryData; }
    void addBinaryData(const QByteArray& data) { fBinaryData += data; }

    QString getValue(QString name) const;
    // def when the attribute is missing or empty; 0 when it is no number.
    int getInt(QString name, int def) const;
    ERemoteEventType eventType() const;
    bool active() const;
    EButtonType button() const;
    QPoint mouseMove() const;
    bool keyDown(unsigned int& keyId, unsigned int& mask, unsigned short& button) const;
    bool keyUp(unsigned int& keyId, unsigned int& mask, unsigned short& button) const;
    bool keyParams(unsigned int& keyId, unsigned int& mask, unsigned short& button,
                   unsigned short& count) const;
    int qtKey() const;
    QString clipboardText() const;

    void setActive(bool active);
    void setButton(Qt::MouseButton button);
    void setMouseMove(QPoint position);
    void mouseMove(int x, int y);
    void setQtKey(Qt::Key key);
    void setClipboardText(QString text);
    void setKeyParams(unsigned int keyId, unsigned int mask, unsigned short button,
                      unsigned short count);
    void setKeyDown(unsigned int keyId, unsigned int mask, unsigned short button);
    void setKeyUp(unsigned int keyId, unsigned int mask, unsigned short button);
    void setKeyRepeat(unsigned int keyId, unsigned int mask, unsigned short button,
                      unsigned short count);
    void mouseDown(int, int) {}
    void mouseUp(int, int) {}

    // The text the event travels as.
    QString text() const { return toString(1); }

    static EButtonType mapQtButton(Qt::MouseButton button);

private:
    void setAttribute(const QString& name, const QString& value);

    QString fId;
    QByteArray fBinaryData;
};
