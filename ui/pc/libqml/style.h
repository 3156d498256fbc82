#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVariant>

class QUrl;

// One declared colour: a text property of the style, stored exactly as it was
// accepted. A write of a different text emits colorsChanged.
#define QML_STYLE_COLOR(name)                                   \
    Q_PROPERTY(QString name MEMBER m_##name NOTIFY colorsChanged) \
    QString m_##name;

namespace QML {

// The look of the QML windows: named colours with their defaults and the font
// family. Windows bind to its properties through `vorqStyle`; the style view
// edits it while the program runs. One instance, created by main().
//
// Besides the declared colours below, the group colours are dynamic
// properties, so colorNames() lists them after the declared ones in the order
// they were created, followed by any name a caller adds through setColor().
class Style : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList colorNames READ colorNames CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    QML_STYLE_COLOR(activeBackground)
    QML_STYLE_COLOR(alternativeWhiteText)
    QML_STYLE_COLOR(blackBackground)
    QML_STYLE_COLOR(blackText)
    QML_STYLE_COLOR(redText)
    QML_STYLE_COLOR(bottomBarBackground)
    QML_STYLE_COLOR(bottomBarActiveButtonBackground)
    QML_STYLE_COLOR(bottomBarHoverButtonBackground)
    QML_STYLE_COLOR(contactListDivider)
    QML_STYLE_COLOR(darkBackground)
    QML_STYLE_COLOR(darkDivider)
    QML_STYLE_COLOR(darkText)
    QML_STYLE_COLOR(darkTextShadow)
    QML_STYLE_COLOR(declineButton)
    QML_STYLE_COLOR(defaultButton)
    QML_STYLE_COLOR(dialpadActiveButtonBackground)
    QML_STYLE_COLOR(dialpadHoverButtonBackground)
    QML_STYLE_COLOR(dialpadPrimaryButton)
    QML_STYLE_COLOR(dialpadPrimaryHoverButton)
    QML_STYLE_COLOR(dialpadSecondaryButton)
    QML_STYLE_COLOR(dialpadSecondaryHoverButton)
    QML_STYLE_COLOR(dialpadPrimaryActiveColor)
    QML_STYLE_COLOR(dialpadSecondaryActiveColor)
    QML_STYLE_COLOR(errorBgColor)
    QML_STYLE_COLOR(errorText)
    QML_STYLE_COLOR(highlightText)
    QML_STYLE_COLOR(historyTab)
    QML_STYLE_COLOR(historyTabHover)
    QML_STYLE_COLOR(historyTabActive)
    QML_STYLE_COLOR(hoverBackground)
    QML_STYLE_COLOR(hoverButton)
    QML_STYLE_COLOR(inputFieldText)
    QML_STYLE_COLOR(inputFieldBackground)
    QML_STYLE_COLOR(inputFieldPlaceholder)
    QML_STYLE_COLOR(leftBarBackground)
    QML_STYLE_COLOR(leftBarActiveButtonBackground)
    QML_STYLE_COLOR(leftBarHoverButtonBackground)
    QML_STYLE_COLOR(lightActiveBackground)
    QML_STYLE_COLOR(lightBackground)
    QML_STYLE_COLOR(lightChatBackground)
    QML_STYLE_COLOR(lightChatBackground2)
    QML_STYLE_COLOR(lightDivider)
    QML_STYLE_COLOR(lightText)
    QML_STYLE_COLOR(listSecondLineText)
    QML_STYLE_COLOR(listSecondLineActiveText)
    QML_STYLE_COLOR(loginBackground)
    QML_STYLE_COLOR(loginDarkText)
    QML_STYLE_COLOR(loginDivider)
    QML_STYLE_COLOR(loginHighlightText)
    QML_STYLE_COLOR(loginMediumText)
    QML_STYLE_COLOR(mediumBackground)
    QML_STYLE_COLOR(mediumDivider)
    QML_STYLE_COLOR(mediumText)
    QML_STYLE_COLOR(replyButton)
    QML_STYLE_COLOR(sliderColor)
    QML_STYLE_COLOR(toasterBackground)
    QML_STYLE_COLOR(toasterText)
    QML_STYLE_COLOR(transparentBackground)
    QML_STYLE_COLOR(whiteBackground)
    QML_STYLE_COLOR(whiteDivider)
    QML_STYLE_COLOR(whiteText)
    QML_STYLE_COLOR(infoBadge)
    QML_STYLE_COLOR(infoBadgeActive)
    QML_STYLE_COLOR(infoBadgeText)
    QML_STYLE_COLOR(infoBadgeActiveText)
    QML_STYLE_COLOR(activeIndicator)
    QML_STYLE_COLOR(settingsMenuHeaderBackground)
    QML_STYLE_COLOR(settingsMenuHeaderText)
    QML_STYLE_COLOR(settingsMenuBackground)
    QML_STYLE_COLOR(settingsMenuHoverBackground)
    QML_STYLE_COLOR(settingsMenuBackgroundStroke)
    QML_STYLE_COLOR(settingsMenuText)
    QML_STYLE_COLOR(settingsMenuActiveText)
    QML_STYLE_COLOR(settingsHeaderText)
    QML_STYLE_COLOR(settingsDropdownBackground)
    QML_STYLE_COLOR(settingsDropdownText)
    QML_STYLE_COLOR(settingsDivider)
    QML_STYLE_COLOR(settingsFeatureText)
    QML_STYLE_COLOR(settingsSwitchLineOff)
    QML_STYLE_COLOR(settingsSwitchLineOn)
    QML_STYLE_COLOR(settingsSwitchIndicatorOff)
    QML_STYLE_COLOR(settingsSwitchIndicatorOn)
    QML_STYLE_COLOR(settingsCheckboxOff)
    QML_STYLE_COLOR(settingsCheckboxOn)
    QML_STYLE_COLOR(settingsCheckboxCheck)
    QML_STYLE_COLOR(settingsRadioButtonOff)
    QML_STYLE_COLOR(settingsRadioButtonOn)
    QML_STYLE_COLOR(settingsListOptions)
    QML_STYLE_COLOR(settingsDescriptionText)
    QML_STYLE_COLOR(settingsInputFieldBackground)
    QML_STYLE_COLOR(settingsInputFieldText)
    QML_STYLE_COLOR(settingsErrorText)
    QML_STYLE_COLOR(settingsButtonPrimary)
    QML_STYLE_COLOR(settingsButtonSecondary)
    QML_STYLE_COLOR(settingsFocusIndicator)
    QML_STYLE_COLOR(conferenceRoomBlackBackground)
    QML_STYLE_COLOR(conferenceRoomWhiteBackground)
    QML_STYLE_COLOR(conferenceRoomTransparentBg)
    QML_STYLE_COLOR(conferenceRoomButtonNormal)
    QML_STYLE_COLOR(conferenceRoomButtonStroke)
    QML_STYLE_COLOR(conferenceRoomButtonPressed)
    QML_STYLE_COLOR(conferenceRoomButtonActive)
    QML_STYLE_COLOR(conferenceRoomExitButtonNormal)
    QML_STYLE_COLOR(conferenceRoomExitButtonPressed)
    QML_STYLE_COLOR(conferenceRoomWhiteText)
    QML_STYLE_COLOR(conferenceRoomBlackText)
    QML_STYLE_COLOR(conferenceRoomHighlightText)
    QML_STYLE_COLOR(conferenceRoomBackground)
    QML_STYLE_COLOR(conferenceRoomLeftPane)
    QML_STYLE_COLOR(conferenceRoomDialpadButtonNormal)
    QML_STYLE_COLOR(conferenceRoomRecentsLabel)
    QML_STYLE_COLOR(conferenceRoomSliderColor)
    QML_STYLE_COLOR(conferenceRoomTextSelection)
    QML_STYLE_COLOR(conferenceRoomUploadLogsButtonNormal)

public:
    static const char kDefaultFontFamily[];
    // The key of the font line in the CSV table.
    static const char kFontFamilyCsvKey[];

    explicit Style(QObject* parent = nullptr);
    ~Style() override;

    // The style constructed last, while it lives.
    static Style* instance();

    // The colour of a property of that name; invalid when there is none or its
    // text is no colour.
    Q_INVOKABLE QColor getColor(const QString& name) const;
    // Accepts a colour text (or a colour) under the style's rules: refused
    // with a debug message when it is no colour or a "#" form longer than
    // seven characters; a name the style does not know becomes a new colour.
    Q_INVOKABLE void setColor(const QString& name, const QVariant& val);
    Q_INVOKABLE void setDefaults();
    Q_INVOKABLE void invertAll();
    Q_INVOKABLE void randomizeAll();

    QStringList colorNames() const;
    QString fontFamily() const { return m_FontFamily; }
    // Emits fontFamilyChanged when forced or when the family differs.
    void setFontFamily(const QString& family, bool force = false);

public slots:
    void importCsv(const QUrl& filename);
    void exportCsv(const QUrl& filename, bool exportFont);

signals:
    void colorsChanged();
    void fontFamilyChanged();

private:
    static Style* m_self;

    QMap<QString, QVariant> m_DefaultColors;
    QString m_FontFamily;
    QRandomGenerator m_Random;
};

}  // namespace QML

#undef QML_STYLE_COLOR
