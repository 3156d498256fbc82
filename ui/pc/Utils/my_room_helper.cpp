#include "ui/pc/Utils/my_room_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Utils {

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

}  // namespace Utils
