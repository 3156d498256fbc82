#pragma once

#include <QObject>

class QScreen;

namespace Utils {

// The sizes of the conference-room views, scaled from a full-HD screen to
// the window's screen; QML reads them as getSize(SizeHelper.<name>).
class ConferenceRoomSizeHelper : public QObject {
    Q_OBJECT
public:
    enum Size {
        Margin,
        SmallMargin,
        SmallFont,
        MediumFont,
        LargeFont,
        HugeFont,
        ButtonWidth,
        ButtonHeight,
        SelectorWidth,
        SelectorButtonSize,
        LogoWidth,
        LogoHeight,
        ContentWidth,
        UploadDialogWidth,
        TextAreaHeight,
        SetupWindowWidth,
        SetupWindowHeight,
    };
    Q_ENUM(Size)

    ConferenceRoomSizeHelper(QScreen* screen, QObject* parent);

    Q_INVOKABLE int getSize(int size) const;
    double scale() const { return m_Scale; }

private:
    double m_Scale;
};

}  // namespace Utils
