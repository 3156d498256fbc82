#include "ui/pc/libqml/style.h"

#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTime>
#include <QUrl>
#include <QtDebug>

#include <iterator>

namespace QML {
namespace {

struct DefaultColor {
    const char* name;
    const char* text;
};

// Every colour with the text construction gives it. The declared colours come
// first; the group colours are created as dynamic properties in this order,
// which colorNames() keeps.
constexpr DefaultColor kDefaultColors[] = {
    {"activeBackground", "#D9A640"},
    {"alternativeWhiteText", "#000000"},
    {"blackBackground", "#000000"},
    {"blackText", "#000000"},
    {"redText", "#FF0000"},
    {"bottomBarBackground", "#1A1A35"},
    {"bottomBarActiveButtonBackground", "#1A1A35"},
    {"bottomBarHoverButtonBackground", "#1A1A35"},
    {"contactListDivider", "#F1F1F1"},
    {"darkBackground", "#4E4E4E"},
    {"darkDivider", "#D9A640"},
    {"darkText", "#1A1A35"},
    {"darkTextShadow", "#FFFFFF"},
    {"declineButton", "#C00000"},
    {"defaultButton", "#D9A640"},
    {"dialpadActiveButtonBackground", "#EEEEEE"},
    {"dialpadHoverButtonBackground", "#EEEEEE"},
    {"dialpadPrimaryButton", "#D9A640"},
    {"dialpadPrimaryHoverButton", "#F2C874"},
    {"dialpadSecondaryButton", "#FFFFFF"},
    {"dialpadSecondaryHoverButton", "#FFFFFF"},
    {"dialpadPrimaryActiveColor", "#C00000"},
    {"dialpadSecondaryActiveColor", "#FFFFFF"},
    {"errorBgColor", "#F7ECD5"},
    {"errorText", "#C00000"},
    {"highlightText", "#D9A640"},
    {"historyTab", "#D9D9D9"},
    {"historyTabHover", "#C4C4C4"},
    {"historyTabActive", "#D9A640"},
    {"hoverBackground", "#D5D5D5"},
    {"hoverButton", "#F2C874"},
    {"inputFieldText", "#333333"},
    {"inputFieldBackground", "#FFFFFF"},
    {"inputFieldPlaceholder", "#868686"},
    {"leftBarBackground", "#F8F8F8"},
    {"leftBarActiveButtonBackground", "#F8F8F8"},
    {"leftBarHoverButtonBackground", "#F8F8F8"},
    {"lightActiveBackground", "#F1DEB6"},
    {"lightBackground", "#D9A640"},
    {"lightChatBackground", "#F1DEB6"},
    {"lightChatBackground2", "#FAFAFA"},
    {"lightDivider", "#F1F1F1"},
    {"lightText", "#CCCCCC"},
    {"listSecondLineText", "#6B6B6B"},
    {"listSecondLineActiveText", "#6B6B6B"},
    {"loginBackground", "#FFFFFF"},
    {"loginDarkText", "#4E4E4E"},
    {"loginDivider", "#CCCCCC"},
    {"loginHighlightText", "#D9A640"},
    {"loginMediumText", "#4E4E4E"},
    {"mediumBackground", "#FDFDFD"},
    {"mediumDivider", "#CCCCCC"},
    {"mediumText", "#868686"},
    {"replyButton", "#7AC043"},
    {"sliderColor", "#4E4E4E"},
    {"toasterBackground", "#FFFFFF"},
    {"toasterText", "#000000"},
    {"transparentBackground", "transparent"},
    {"whiteBackground", "#FFFFFF"},
    {"whiteDivider", "#FFFFFF"},
    {"whiteText", "#FFFFFF"},
    {"infoBadge", "#FFFFFF"},
    {"infoBadgeActive", "#FF3B30"},
    {"infoBadgeText", "#4E4E4E"},
    {"infoBadgeActiveText", "#FFFFFF"},
    {"activeIndicator", "#D9A640"},
    {"settingsMenuHeaderBackground", "#000000"},
    {"settingsMenuHeaderText", "#FFFFFF"},
    {"settingsMenuBackground", "#FFFFFF"},
    {"settingsMenuHoverBackground", "#D3D3D3"},
    {"settingsMenuBackgroundStroke", "#D9D9D9"},
    {"settingsMenuText", "#454545"},
    {"settingsMenuActiveText", "#D9A640"},
    {"settingsHeaderText", "#D9A640"},
    {"settingsDropdownBackground", "#EAEAEA"},
    {"settingsDropdownText", "#505050"},
    {"settingsDivider", "#EDEDED"},
    {"settingsFeatureText", "#3B3B3B"},
    {"settingsSwitchLineOff", "#EEEEEE"},
    {"settingsSwitchLineOn", "#E6C580"},
    {"settingsSwitchIndicatorOff", "#CCCCCC"},
    {"settingsSwitchIndicatorOn", "#D9A640"},
    {"settingsCheckboxOff", "#D8D8D8"},
    {"settingsCheckboxOn", "#D9A640"},
    {"settingsCheckboxCheck", "#FFFFFF"},
    {"settingsRadioButtonOff", "#D8D8D8"},
    {"settingsRadioButtonOn", "#D9A640"},
    {"settingsListOptions", "#3B3B3B"},
    {"settingsDescriptionText", "#747474"},
    {"settingsInputFieldBackground", "#EAEAEA"},
    {"settingsInputFieldText", "#747474"},
    {"settingsErrorText", "#E50404"},
    {"settingsButtonPrimary", "#D9A640"},
    {"settingsButtonSecondary", "#9F9F9F"},
    {"settingsFocusIndicator", "#313131"},
    {"conferenceRoomBlackBackground", "#000000"},
    {"conferenceRoomWhiteBackground", "#ffffff"},
    {"conferenceRoomTransparentBg", "transparent"},
    {"conferenceRoomButtonNormal", "#262626"},
    {"conferenceRoomButtonStroke", "#EFEFEF"},
    {"conferenceRoomButtonPressed", "#8F084C"},
    {"conferenceRoomButtonActive", "#D41E7A"},
    {"conferenceRoomExitButtonNormal", "#f83453"},
    {"conferenceRoomExitButtonPressed", "#d3213d"},
    {"conferenceRoomWhiteText", "#EFEFEF"},
    {"conferenceRoomBlackText", "#000000"},
    {"conferenceRoomHighlightText", "#D41E7A"},
    {"conferenceRoomBackground", "#3a3a3a"},
    {"conferenceRoomLeftPane", "#282828"},
    {"conferenceRoomDialpadButtonNormal", "#363636"},
    {"conferenceRoomRecentsLabel", "#5f5f5f"},
    {"conferenceRoomSliderColor", "#4e4e4e"},
    {"conferenceRoomTextSelection", "#6a6a6a"},
    {"conferenceRoomUploadLogsButtonNormal", "#363636"},
    {"group1_color_hover", "#D9A640"},
    {"group6_color_active", "#FFFFFF"},
    {"group1_color_active_hover", "#F2C874"},
    {"group4_color_active", "#D9A640"},
    {"group3_color_active_hover", "#C00000"},
    {"group3_color_hover", "#983715"},
    {"group1_color_active", "#D9A640"},
    {"group2_color_normal", "#FFFFFF"},
    {"group2_color_hover", "#D9A640"},
    {"group3_color_normal", "#C00000"},
    {"group6_color_normal", "#FFFFFF"},
    {"group4_color_hover", "#D9A640"},
    {"group5_color_hover", "#000000"},
    {"group2_color_active_hover", "#F2C874"},
    {"group5_color_active", "#545454"},
    {"group3_color_active", "#C00000"},
    {"group6_color_active_hover", "#EEEEEE"},
    {"group5_color_active_hover", "#282828"},
    {"group4_color_active_hover", "#F2C874"},
    {"group5_color_normal", "#545454"},
    {"group6_color_hover", "#EEEEEE"},
    {"group2_color_active", "#D9A640"},
    {"group4_color_normal", "#545454"},
    {"group1_color_normal", "#757575"},
};

constexpr int kShortHexLength = 7;  // "#rrggbb"

// The properties of the style that are no colours.
bool isColorProperty(const char* name) {
    return qstrcmp(name, "objectName") != 0 && qstrcmp(name, "fontFamily") != 0 &&
           qstrcmp(name, "colorNames") != 0;
}

void reportInvalid(const QString& text) {
    qDebug().noquote().nospace() << "invalid color: " << text;
}

}  // namespace

const char Style::kDefaultFontFamily[] = "Arial";
const char Style::kFontFamilyCsvKey[] = "defaultFontFamily";

Style* Style::m_self = nullptr;

Style::Style(QObject* parent)
    : QObject(parent),
      m_FontFamily(QLatin1String(kDefaultFontFamily)),
      m_Random(static_cast<quint32>(QTime::currentTime().msec())) {
    m_self = this;
    for (const DefaultColor& color : kDefaultColors)
        setColor(QLatin1String(color.name), QString::fromLatin1(color.text));
    for (const QString& name : colorNames()) m_DefaultColors.insert(name, getColor(name));
}

Style::~Style() {
    if (m_self == this) m_self = nullptr;
}

Style* Style::instance() { return m_self; }

QColor Style::getColor(const QString& name) const {
    QColor color;
    const QVariant value = property(name.toLatin1().constData());
    if (value.isValid()) color.setNamedColor(value.toString());
    return color;
}

void Style::setColor(const QString& name, const QVariant& val) {
    const QString text = val.toString();
    const QColor current = getColor(name);
    if (current.isValid() && current.name() == text) return;
    if (!QColor::isValidColor(text) ||
        (text.startsWith(QLatin1Char('#')) && text.size() > kShortHexLength)) {
        reportInvalid(text);
        return;
    }
    const QByteArray key = name.toLatin1();
    // A declared colour emits colorsChanged itself, and only when its text
    // changes; any other name is kept as a dynamic property.
    const bool declared = metaObject()->indexOfProperty(key.constData()) >= 0;
    setProperty(key.constData(), val);
    if (!declared) emit colorsChanged();
}

QStringList Style::colorNames() const {
    QStringList names;
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const char* name = meta->property(i).name();
        if (isColorProperty(name)) names << QString::fromLatin1(name);
    }
    for (const QByteArray& name : dynamicPropertyNames()) names << QString::fromLatin1(name);
    return names;
}

void Style::setFontFamily(const QString& family, bool force) {
    if (!force && family == m_FontFamily) return;
    m_FontFamily = family;
    emit fontFamilyChanged();
}

void Style::setDefaults() {
    for (const QString& name : colorNames()) setColor(name, m_DefaultColors.value(name));
    setFontFamily(QLatin1String(kDefaultFontFamily));
}

void Style::invertAll() {
    for (const QString& name : colorNames()) {
        const QColor color = getColor(name);
        if (color.alpha() == 0) continue;
        setColor(name, QColor::fromRgba(color.rgba() ^ 0x00FFFFFFu).name());
    }
}

void Style::randomizeAll() {
    QList<QRgb> drawn;
    for (const QString& name : colorNames()) {
        if (getColor(name).alpha() == 0) continue;
        QRgb color;
        do {
            color = 0xFF000000u | (m_Random.generate() & 0x00FFFFFFu);
        } while (drawn.contains(color));
        drawn << color;
        setColor(name, QColor::fromRgba(color).name());
    }
}

void Style::exportCsv(const QUrl& filename, bool exportFont) {
    QMap<QString, QVariant> table;
    for (const QString& name : colorNames()) table.insert(name, getColor(name));
    if (exportFont) table.insert(QLatin1String(kFontFamilyCsvKey), m_FontFamily);

    QString text;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        text += it.key() + QLatin1Char(',') + it.value().toString() + QLatin1String("\r\n");

    QFile file(filename.toLocalFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(text.toUtf8());
}

void Style::importCsv(const QUrl& filename) {
    QFile file(filename.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray content = file.readAll();
    const int zero = content.indexOf('\0');
    if (zero >= 0) content.truncate(zero);

    QMap<QString, QString> entries;
    const QStringList lines = QString::fromLatin1(content).split(
        QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() == 2) entries.insert(fields.at(0), fields.at(1));
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key() == QLatin1String(kFontFamilyCsvKey))
            setFontFamily(it.value(), true);
        else
            setColor(it.key(), it.value());
    }
}

}  // namespace QML
