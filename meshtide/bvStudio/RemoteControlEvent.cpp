#include "meshtide/bvStudio/RemoteControlEvent.h"

#include <QDomElement>

namespace {

const QString kDocumentType = QStringLiteral("remote");
const QString kElement = QStringLiteral("rc");
const QString kId = QStringLiteral("id");
const QString kType = QStringLiteral("type");
const QString kActive = QStringLiteral("active");
const QString kButton = QStringLiteral("button");
const QString kMouse = QStringLiteral("mouse");
const QString kMouseX = QStringLiteral("mouseX");
const QString kMouseY = QStringLiteral("mouseY");
const QString kKeyPrefix = QStringLiteral("key");
const QString kKeyId = kKeyPrefix + QStringLiteral("id");
const QString kKeyMask = kKeyPrefix + QStringLiteral("mask");
const QString kKeyButton = kKeyPrefix + QStringLiteral("button");
const QString kKeyCount = kKeyPrefix + QStringLiteral("count");
const QString kKeyQt = kKeyPrefix + QStringLiteral("QT");
const QString kClipText = QStringLiteral("clipText");

}  // namespace

TRemoteControlEvent::TRemoteControlEvent(QString id, ERemoteEventType type)
    : QDomDocument(kDocumentType) {
    QDomElement element = createElement(kElement);
    appendChild(element);
    element.setAttribute(kId, id);
    element.setAttribute(kType, QString::number(int(type)));
}

TRemoteControlEvent::TRemoteControlEvent(QString text) : QDomDocument(kDocumentType) {
    setContent(text);
    fId = getValue(kId);
}

QString TRemoteControlEvent::getValue(QString name) const {
    return firstChildElement().attribute(name);
}

int TRemoteControlEvent::getInt(QString name, int def) const {
    const QString value = getValue(name);
    return value.isEmpty() ? def : value.toInt();
}

TRemoteControlEvent::ERemoteEventType TRemoteControlEvent::eventType() const {
    return ERemoteEventType(getValue(kType).toInt());
}

bool TRemoteControlEvent::active() const { return getInt(kActive, 0) != 0; }

TRemoteControlEvent::EButtonType TRemoteControlEvent::button() const {
    return EButtonType(getInt(kButton, 0));
}

QPoint TRemoteControlEvent::mouseMove() const {
    return QPoint(getInt(kMouseX, -1), getInt(kMouseY, -1));
}

bool TRemoteControlEvent::keyDown(unsigned int& keyId, unsigned int& mask,
                                  unsigned short& button) const {
    keyId = static_cast<unsigned int>(getInt(kKeyId, -1));
    mask = static_cast<unsigned int>(getInt(kKeyMask, -1));
    button = static_cast<unsigned short>(getInt(kKeyButton, -1));
    return true;
}

bool TRemoteControlEvent::keyUp(unsigned int& keyId, unsigned int& mask,
                                unsigned short& button) const {
    return keyDown(keyId, mask, button);
}

bool TRemoteControlEvent::keyParams(unsigned int& keyId, unsigned int& mask,
                                    unsigned short& button, unsigned short& count) const {
    keyDown(keyId, mask, button);
    count = static_cast<unsigned short>(getInt(kKeyCount, -1));
    return true;
}

int TRemoteControlEvent::qtKey() const { return getInt(kKeyQt, -1); }

QString TRemoteControlEvent::clipboardText() const {
    return eventType() == kRC_ClipboardText ? getValue(kClipText) : QString();
}

void TRemoteControlEvent::setAttribute(const QString& name, const QString& value) {
    QDomElement element = firstChildElement();
    if (!element.isNull()) element.setAttribute(name, value);
}

void TRemoteControlEvent::setActive(bool active) {
    setAttribute(kActive, QString::number(active ? 1 : 0));
}

void TRemoteControlEvent::setButton(Qt::MouseButton button) {
    setAttribute(kButton, QString::number(int(mapQtButton(button))));
}

void TRemoteControlEvent::setMouseMove(QPoint position) {
    setAttribute(kMouseX, QString::number(position.x()));
    setAttribute(kMouseY, QString::number(position.y()));
}

void TRemoteControlEvent::mouseMove(int x, int y) {
    setAttribute(kMouse, QString::number(1));
    setMouseMove(QPoint(x, y));
}

void TRemoteControlEvent::setQtKey(Qt::Key key) { setAttribute(kKeyQt, QString::number(int(key))); }

void TRemoteControlEvent::setClipboardText(QString text) { setAttribute(kClipText, text); }

void TRemoteControlEvent::setKeyParams(unsigned int keyId, unsigned int mask,
                                       unsigned short button, unsigned short count) {
    setAttribute(kKeyId, QString::number(keyId));
    setAttribute(kKeyMask, QString::number(mask));
    setAttribute(kKeyButton, QString::number(button));
    setAttribute(kKeyCount, QString::number(count));
}

void TRemoteControlEvent::setKeyDown(unsigned int keyId, unsigned int mask,
                                     unsigned short button) {
    setKeyParams(keyId, mask, button, 1);
}

void TRemoteControlEvent::setKeyUp(unsigned int keyId, unsigned int mask, unsigned short button) {
    setKeyParams(keyId, mask, button, 1);
}

void TRemoteControlEvent::setKeyRepeat(unsigned int keyId, unsigned int mask,
                                       unsigned short button, unsigned short count) {
    setKeyParams(keyId, mask, button, count);
}

TRemoteControlEvent::EButtonType TRemoteControlEvent::mapQtButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kButtonLeft;
        case Qt::MiddleButton:
            return kButtonMiddle;
        case Qt::RightButton:
            return kButtonRight;
        case Qt::XButton1:
            return kButtonExtra1;
        case Qt::XButton2:
            return kButtonExtra2;
        default:
            return kButtonNone;
    }
}
