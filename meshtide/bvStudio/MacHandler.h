#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>

#include "meshtide/bvStudio/RemoteControlEvent.h"

class TKeyState;
class TMacKeyState;
class TKeyboardWatch;

// One remote-control link's input: on the controlled machine it posts the
// remote pointer and keys as real input, on the controlling machine it
// watches the local keyboard while control is active and forwards it.
class TPlatformHandler : public QObject {
    Q_OBJECT

public:
    using EButtonType = TRemoteControlEvent::EButtonType;

    TPlatformHandler(QString name, bool captureKeys, QObject* parent);

    virtual void onKey(unsigned short, bool, unsigned int) {}
    virtual bool isKeyDown(unsigned short key) const;
    virtual unsigned int pollActiveModifiers() const;
    virtual void activate();
    virtual void deactivate();
    virtual void fakeKeyDown(unsigned int, unsigned int, unsigned short) {}
    virtual void fakeKeyUp(unsigned int, unsigned int, unsigned short) {}
    virtual void fakeMouseMove(int x, int y) = 0;
    virtual void fakeMouseButton(EButtonType button, bool down) = 0;
    virtual void fakeMouseDoubleClick(EButtonType button) = 0;
    virtual void keepAlive() {}
    virtual unsigned int mapToQt(unsigned int, unsigned short, unsigned int) = 0;
    virtual TKeyState* keyState() const = 0;
    virtual void localMouseButton(Qt::MouseButton button, bool down);

    const QString& name() const { return fName; }

protected:
    QString fName;
    bool fCaptureKeys;
    QHash<Qt::MouseButton, bool> fLocalButtons;
};

// The handler of this desktop: it posts through the input layer
// (InputLayer.h) and watches the keyboard through an application-wide
// event filter.
class TMacHandler : public TPlatformHandler {
    Q_OBJECT

public:
    TMacHandler(QString name, bool captureKeys, QObject* parent);
    // Releases what this handler still holds down on this machine.
    ~TMacHandler() override;

    void onKey(unsigned short, bool, unsigned int) override {}
    void activate() override;
    void deactivate() override;
    void fakeKeyDown(unsigned int keyId, unsigned int modifierMask, unsigned short button) override;
    void fakeKeyUp(unsigned int keyId, unsigned int modifierMask, unsigned short button) override;
    void fakeMouseMove(int x, int y) override;
    void fakeMouseButton(EButtonType button, bool down) override;
    void fakeMouseDoubleClick(EButtonType button) override;
    void keepAlive() override {}
    unsigned int mapToQt(unsigned int, unsigned short, unsigned int) override { return 0; }
    TKeyState* keyState() const override;

    // Posts the release of every key and button this handler posted down
    // and did not release; the owner asks when the controller's grant ends.
    void releaseHeldInput();

    // A local modifier word: the changed modifiers become key events.
    void processMods(unsigned int word);
    bool processKey(unsigned int vk, bool down, bool repeat, unsigned int count);

    // The keyboard watch captures keys.
    static std::atomic<bool> sHandlerActive;
    // The handler that receives captured keys: the one made last.
    static std::atomic<TMacHandler*> sMacHandler;

private:
    friend class TKeyboardWatch;

    void fakeKey(unsigned int keyId, bool down);
    void postButtons(QPoint position);

    TMacKeyState* fKeyState;
    TKeyboardWatch* fWatch = nullptr;
    unsigned int fModifiers = 0;
    bool fButtons[6] = {};
};
