#include "ui/pc/Utils/conference_room_size_helper.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace Utils {
namespace {

// Each size on a 1920 x 1080 screen.
int fullHdSize(ConferenceRoomSizeHelper::Size size) {
    switch (size) {
        case ConferenceRoomSizeHelper::Margin: return 40;
        case ConferenceRoomSizeHelper::SmallMargin: return 10;
        case ConferenceRoomSizeHelper::SmallFont: return 18;
        case ConferenceRoomSizeHelper::MediumFont: return 24;
        case ConferenceRoomSizeHelper::LargeFont: return 36;
        case ConferenceRoomSizeHelper::HugeFont: return 72;
        case ConferenceRoomSizeHelper::ButtonWidth: return 220;
        case ConferenceRoomSizeHelper::ButtonHeight: return 64;
        case ConferenceRoomSizeHelper::SelectorWidth: return 140;
        case ConferenceRoomSizeHelper::SelectorButtonSize: return 110;
        case ConferenceRoomSizeHelper::LogoWidth: return 200;
        case ConferenceRoomSizeHelper::LogoHeight: return 60;
        case ConferenceRoomSizeHelper::ContentWidth: return 1100;
        case ConferenceRoomSizeHelper::UploadDialogWidth: return 700;
        case ConferenceRoomSizeHelper::TextAreaHeight: return 240;
        case ConferenceRoomSizeHelper::SetupWindowWidth: return 1280;
        case ConferenceRoomSizeHelper::SetupWindowHeight: return 800;
    }
    return 0;
}

}  // namespace

ConferenceRoomSizeHelper::ConferenceRoomSizeHelper(QScreen* screen, QObject* parent)
    : QObject(parent), m_Scale(1.0) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen && screen->size().height() > 0) m_Scale = screen->size().height() / 1080.0;
}

int ConferenceRoomSizeHelper::getSize(int size) const {
    if (size < Margin || size > SetupWindowHeight) return 0;
    return static_cast<int>(std::lround(fullHdSize(static_cast<Size>(size)) * m_Scale));
}

}  // namespace Utils
