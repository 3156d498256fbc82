#include "tests/meshtide/support/remote_controller_part.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWindow>

#include <X11/keysym.h>

#include "meshtide/bvStudio/ControlKeyArea.h"
#include "meshtide/bvStudio/InputLayer.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlServer.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "tests/support/event_loop_runner.h"

namespace TestSupport {

namespace {

struct TNamedKey {
    Qt::Key key;
    unsigned int keysym;
};

// A single letter, or Shift.
bool namedKey(const QString& name, TNamedKey& key) {
    if (name == QLatin1String("Shift")) {
        key = {Qt::Key_Shift, XK_Shift_L};
        return true;
    }
    if (name.size() != 1 || !name[0].isLetter() || name[0].unicode() > 'z') return false;
    const char letter = char(name[0].toLower().unicode());
    key = {Qt::Key(Qt::Key_A + (letter - 'a')), unsigned(XK_a + (letter - 'a'))};
    return true;
}

}  // namespace

RemoteControllerPart::RemoteControllerPart(TRemoteControlData& data) : fData(data) {}

RemoteControllerPart::~RemoteControllerPart() {
    if (fKeyWindow) TControlKeyArea::clear(fKeyWindow->windowHandle());
    if (&TInputLayer::current() == &fPointer) TInputLayer::setCurrent(nullptr);
    if (!fShareId.isEmpty()) fData.destroyServer(fShareId);
}

QString RemoteControllerPart::run(const QString& line) {
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    if (command == QLatin1String("control")) return takeControl();
    if (command == QLatin1String("active"))
        return QStringLiteral("active %1").arg(fData.remoteMachineActive() ? 1 : 0);
    if (fShareId.isEmpty()) return QStringLiteral("error not controlling: ") + line;
    if (command == QLatin1String("move") && words.size() == 3) {
        bool xOk = false, yOk = false;
        const QPoint position(words[1].toInt(&xOk), words[2].toInt(&yOk));
        if (!xOk || !yOk) return QStringLiteral("error bad position: ") + line;
        TRemoteControlData::mouseMoveEvent(fShareId, position);
    } else if (command == QLatin1String("down")) {
        TRemoteControlData::mouseDownEvent(fShareId, Qt::LeftButton);
    } else if (command == QLatin1String("up")) {
        TRemoteControlData::mouseUpEvent(fShareId, Qt::LeftButton);
    } else if (command == QLatin1String("click")) {
        TRemoteControlData::mouseDownEvent(fShareId, Qt::LeftButton);
        TRemoteControlData::mouseUpEvent(fShareId, Qt::LeftButton);
    } else if ((command == QLatin1String("press") || command == QLatin1String("release") ||
                command == QLatin1String("type")) &&
               words.size() == 2) {
        const bool typed = command == QLatin1String("type");
        if (!sendKey(words[1], command != QLatin1String("release")))
            return QStringLiteral("error unknown key: ") + line;
        if (typed) sendKey(words[1], false);
    } else if (command == QLatin1String("clipboard") && words.size() >= 2) {
        fData.syncClipboardText(line.section(QLatin1Char(' '), 1));
    } else {
        return QStringLiteral("error unknown command: ") + line;
    }
    return QStringLiteral("ok ") + line;
}

QString RemoteControllerPart::takeControl() {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    settings.SetValue(TSettings::ksAllowFloorHolderToControl, true);
    const QString shareId = SharingSession()->GetVariable(QStringLiteral("SharingId")).GetValue();
    if (shareId.isEmpty()) return QStringLiteral("error no share runs");
    if (!fData.registerAsController()) return QStringLiteral("error not granted control");
    // Events for the other party (the clipboard's) need the variable back.
    const int own = SharingSession()->GetMe().GetFCID();
    if (!spinUntil([&] { return fData.controllerId() == own; }, 20000))
        return QStringLiteral("error the session did not name this controller");
    fShareId = shareId;
    fData.createServer(fShareId);
    fData.activate(fShareId);
    if (!fKeyWindow) {
        fKeyWindow = std::make_unique<QWidget>();
        fKeyWindow->setGeometry(100, 100, 200, 100);
        fKeyWindow->show();
    }
    // The window stands for the view of the share, holding the keys typed
    // and the pointer: this process posts nothing, its input layer only
    // says where its pointer rests.
    TControlKeyArea::set(fKeyWindow->windowHandle(), QRect(QPoint(), fKeyWindow->size()));
    fPointer.setPointer(fKeyWindow->mapToGlobal(QPoint(100, 50)));
    TInputLayer::setCurrent(&fPointer);
    return QStringLiteral("ok control ") + fShareId;
}

bool RemoteControllerPart::sendKey(const QString& name, bool down) {
    TNamedKey key{};
    if (!namedKey(name, key)) return false;
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key.key, Qt::NoModifier, 0,
                    key.keysym, 0);
    QCoreApplication::sendEvent(fKeyWindow->windowHandle(), &event);
    return true;
}

}  // namespace TestSupport
