#include "ui/pc/Utils/my_room_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Utils {

namespace {
QList<MyRoomHelper::InfoRequest> gInfoRequests;
QString gInfoText;
}  // namespace

MyRoomHelper::MyRoomHelper(const Corlen::Sessions::SessionManagerBase* session, QObject* parent)
    : QObject(parent), m_Session(session) {}

void MyRoomHelper::copyInvitation() const {
    ++m_Copies;
}

void MyRoomHelper::sendInvitation() const {
    ++m_Sends;
}

void MyRoomHelper::copyInfoToClipboard(const QString& text, const QString& html) {
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString MyRoomHelper::getMyRoomInfo(Corlen::Utils::Const::SharedPointer<Corlen::Contacts::IContact> contact,
                                    bool projectRooms, bool roomsOverVideoService, bool withPins) {
    gInfoRequests.append({contact.data(), projectRooms, roomsOverVideoService, withPins});
    return gInfoText;
}

QList<MyRoomHelper::InfoRequest> MyRoomHelper::infoRequests() { return gInfoRequests; }

void MyRoomHelper::resetInfo(const QString& text) {
    gInfoRequests.clear();
    gInfoText = text;
}

}  // namespace Utils
