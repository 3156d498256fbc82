#pragma once

#include <QMap>
#include <QString>

// Which keys are down on one remote-control link, and the key events that
// go to the other side.
class TKeyState {
public:
    static constexpr int kKeys = 512;

    TKeyState();
    virtual ~TKeyState();

    virtual void onKey(unsigned short key, bool down, unsigned int modifiers);
    virtual void sendKeyEvent(QString name, bool down, bool repeat, unsigned int keyId,
                              unsigned int modifierMask, unsigned int count, unsigned short button);
    // Clears the tables only; nothing is posted or sent.
    virtual void fakeAllKeysUp();
    virtual bool isKeyDown(unsigned short key) const;
    virtual unsigned int getActiveModifiers() const;
    virtual unsigned int pollActiveModifiers() const = 0;
    virtual void createKeyMappings() = 0;
    virtual bool isIgnoredKey(Qt::Key, unsigned int) const { return false; }
    // A Qt key, or -1 (all bits set) for none: -1 is no value of Qt::Key.
    virtual int mapToQt(unsigned int keyId, unsigned int modifierMask,
                        unsigned short button) const = 0;
    // kNoCode when the key has none.
    virtual unsigned int mapFromQt(Qt::Key key) = 0;
    virtual bool mapFromExtended(Qt::Key key, unsigned int& vk, bool& extended) = 0;
    virtual unsigned int mapButtonToVK(unsigned int) const = 0;

    static constexpr unsigned int kNoCode = 0xFFFFFFFFu;

protected:
    unsigned int fActiveModifiers = 0;
    int fKeyDown[kKeys] = {};
    int fFakedDown[kKeys] = {};
};

// The key state with the table that pairs Qt keys with the virtual key
// codes keys are posted and watched as.
class TMacKeyState : public TKeyState {
public:
    explicit TMacKeyState(QString name);

    void onKey(unsigned short key, bool down, unsigned int modifiers) override;
    // A key down leaves as a key down, a repeated key up not at all; the
    // count is always 1.
    void sendKeyEvent(QString name, bool down, bool repeat, unsigned int keyId,
                      unsigned int modifierMask, unsigned int count,
                      unsigned short button) override;
    unsigned int pollActiveModifiers() const override { return 0; }
    void createKeyMappings() override {}
    int mapToQt(unsigned int vk, unsigned int modifierMask, unsigned short button) const override;
    unsigned int mapFromQt(Qt::Key key) override;
    bool mapFromExtended(Qt::Key key, unsigned int& vk, bool& extended) override;
    unsigned int mapButtonToVK(unsigned int) const override { return 0; }

    unsigned int virtualKeyToButton(unsigned int) { return 0; }
    unsigned int mapKeyToVirtualKey(unsigned int) { return 0; }
    unsigned int getKeyID(unsigned int, unsigned short) { return 0; }
    void disable() {}

private:
    void initializeStaticKeyMapping();
    void mapKey(Qt::Key key, unsigned int vk);

    QMap<Qt::Key, unsigned int> fQtToVk;
    QMultiMap<unsigned int, Qt::Key> fVkToQt;
};
