#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QSet>

// Where the platform handlers post input and read the pointer and the
// modifiers: the X server through XTest, or a recording for tests. Posts
// come from the channel dispatcher thread and handlers are made and
// destroyed on the main thread, so every call is under the layer's lock.
// The layer remembers what each handler posted down and has not released:
// control never ends with a key or a button held on this machine.
class TInputLayer {
public:
    virtual ~TInputLayer();

    // The layer the handlers use: the XTest layer unless a test set another.
    static TInputLayer& current();
    // Null goes back to the XTest layer; the layer set stays the caller's.
    static void setCurrent(TInputLayer* layer);

    // A move to the position with the states of the primary (left),
    // secondary (right) and centre (middle) buttons.
    void postMouseEvent(const void* owner, QPoint position, bool primary, bool secondary,
                        bool centre);
    enum EKeyPost { kPosted, kNoKeyCode, kFailed };
    // A key by its virtual key code. A key the display has no code for is
    // not posted; the layer writes a debug line for it.
    EKeyPost postKeyboardEvent(const void* owner, unsigned int vk, bool down);
    // Posts the release of every key and button the owner posted down and
    // has not released since.
    void releaseHeld(const void* owner);

    virtual QPoint globalMouse() = 0;
    // Qt's keyboard modifiers as the Carbon word: bit 8 command (Alt), 9
    // shift, 11 option (Meta), 12 control.
    virtual unsigned int currentKeyModifiers();
    // The virtual key code of a local key event; -1 for none.
    virtual int virtualKeyOfEvent(unsigned int scanCode, unsigned int keysym);

    // The layer's key table: the X keysym of a virtual key code (0 for
    // none) and back (-1 for none).
    static unsigned long keysymOf(unsigned int vk);
    static int virtualKeyOf(unsigned long keysym);

protected:
    // Called under the layer's lock.
    virtual void postMouse(QPoint position, const bool states[3]) = 0;
    virtual EKeyPost postKey(unsigned int vk, bool down) = 0;

private:
    struct THeld {
        bool buttons[3] = {};
        QSet<unsigned int> keys;
    };

    QMutex fLock;
    bool fPosted[3] = {};
    QHash<const void*, THeld> fHeld;
};

// Posts through XTest on a connection of its own; without a display it is
// inert.
class TXTestInputLayer : public TInputLayer {
public:
    TXTestInputLayer();
    ~TXTestInputLayer() override;

    QPoint globalMouse() override;
    int virtualKeyOfEvent(unsigned int scanCode, unsigned int keysym) override;

protected:
    void postMouse(QPoint position, const bool states[3]) override;
    EKeyPost postKey(unsigned int vk, bool down) override;

private:
    struct _XDisplay* fDisplay = nullptr;
    bool fButtons[3] = {};
    QMutex fDisplayLock;
};

// Records every post in order, as the posting calls and their arguments.
class TRecordingInputLayer : public TInputLayer {
public:
    struct TPost {
        enum EKind { kMouse, kKey } kind;
        QPoint position;
        bool primary = false;
        bool secondary = false;
        bool centre = false;
        unsigned int vk = 0;
        bool down = false;

        bool operator==(const TPost& other) const;
    };

    static TPost mouse(QPoint position, bool primary, bool secondary, bool centre);
    static TPost key(unsigned int vk, bool down);

    QPoint globalMouse() override;

    QList<TPost> posts() const;
    void clear();
    // Where the pointer is said to be.
    void setPointer(QPoint position);

protected:
    void postMouse(QPoint position, const bool states[3]) override;
    EKeyPost postKey(unsigned int vk, bool down) override;

private:
    mutable QMutex fPostsLock;
    QList<TPost> fPosts;
    QPoint fPointer;
};
