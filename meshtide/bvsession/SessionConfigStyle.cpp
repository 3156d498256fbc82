#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvsession/SessionDescriptionReader.h"

#include <QDomElement>

namespace {

struct TStyleRow {
    TSessionConfig::EStyleValues id;
    // The sub-section of "Style" that carries it; "" for "Style" itself,
    // null for a value that has a default only.
    const char* group;
    const char* name;
    const char* defaultText;
    bool isColor;
};

const TStyleRow kStyleRows[] = {
    {TSessionConfig::kStyleBackground, "WindowColors", "Background", "#909090", true},
    {TSessionConfig::kStyleTitleText, "ContainerColors", "TitleText", "#717171", true},
    {TSessionConfig::kStyleTitleGradient1, "ContainerColors", "TitleGradient1", "#FFFFFF", true},
    {TSessionConfig::kStyleTitleGradient2, "ContainerColors", "TitleGradient2", "#E2E2E2", true},
    {TSessionConfig::kStyleGradient1, "ContainerColors", "Gradient1", "#FFFFFF", true},
    {TSessionConfig::kStyleGradient2, "ContainerColors", "Gradient2", "#DBDBDB", true},
    {TSessionConfig::kStyleFlash, "ContainerColors", "Flash", "#EB9AA2", true},
    {TSessionConfig::kStyleBorderColor, "ContainerColors", "BorderColor", "#606060", true},
    {TSessionConfig::kStyleFHSideBars, "AttendeesColors", "FHSideBars", "#000000", true},
    {TSessionConfig::kStyleMouseOver, "AttendeesColors", "MouseOver", "#EB9AA2", true},
    {TSessionConfig::kStyleSelected, "AttendeesColors", "Selected", "#ABE6AE", true},
    {TSessionConfig::kStyleBCardBorder, "AttendeesColors", "BCardBorder", "#878787", true},
    {TSessionConfig::kStyleBCardBackground, "AttendeesColors", "BCardBackground", "#FEFEC9", true},
    {TSessionConfig::kStyleVideoFrame, "AttendeesColors", "VideoFrame", "#7F7F7F", true},
    {TSessionConfig::kStyleVideoFrameHighlight, "AttendeesColors", "VideoFrameHighlight", "#7F7F7F", true},
    {TSessionConfig::kStyleVideoFrameInfoBar, "AttendeesColors", "VideoFrameInfoBar", "#FFFFFF", true},
    {TSessionConfig::kStyleMatrixBackgroundColor, "AttendeesColors", "MatrixBackgroundColor", "#000000", true},
    {TSessionConfig::kStyleReserved17, nullptr, nullptr, "#E2E2E2", true},
    {TSessionConfig::kStyleOnGradient1, "ButtonColors", "OnGradient1", "#F9F9F9", true},
    {TSessionConfig::kStyleOnGradient2, "ButtonColors", "OnGradient2", "#D7D7D7", true},
    {TSessionConfig::kStyleOnText, "ButtonColors", "OnText", "#000000", true},
    {TSessionConfig::kStyleOffGradient1, "ButtonColors", "OffGradient1", "#F9F9F9", true},
    {TSessionConfig::kStyleOffGradient2, "ButtonColors", "OffGradient2", "#D7D7D7", true},
    {TSessionConfig::kStyleOffText, "ButtonColors", "OffText", "#7F7F7F", true},
    {TSessionConfig::kStyleOverGradient1, "ButtonColors", "OverGradient1", "#FDFDFD", true},
    {TSessionConfig::kStyleOverGradient2, "ButtonColors", "OverGradient2", "#C4C4C4", true},
    {TSessionConfig::kStyleOverText, "ButtonColors", "OverText", "#000000", true},
    {TSessionConfig::kStyleDownGradient1, "ButtonColors", "DownGradient1", "#FDFDFD", true},
    {TSessionConfig::kStyleDownGradient2, "ButtonColors", "DownGradient2", "#C4C4C4", true},
    {TSessionConfig::kStyleDownText, "ButtonColors", "DownText", "#000000", true},
    {TSessionConfig::kStyleNoAnswer, "FeedbackColors", "NoAnswer", "#C9C9C9", true},
    {TSessionConfig::kStyleFeedbackFontSize, "FeedbackColors", "FontSize", "11", false},
    {TSessionConfig::kStyleChatLeader, "ChatColors", "Leader", "#ABE6AE", true},
    {TSessionConfig::kStyleChatSender, "ChatColors", "Sender", "#BABEDA", true},
    {TSessionConfig::kStyleChatReceiver, "ChatColors", "Receiver", "#000000", true},
    {TSessionConfig::kStyleVULowValue, "AudioWizardColors", "VULowValue", "#01ba00", true},
    {TSessionConfig::kStyleVUMediumValue, "AudioWizardColors", "VUMediumValue", "#e2e215", true},
    {TSessionConfig::kStyleVUHighValue, "AudioWizardColors", "VUHighValue", "#fc0000", true},
    {TSessionConfig::kStyleTransparency, "Annotations", "Transparency", "50", false},
    {TSessionConfig::kStyleSwitchLayoutDirection, "", "SwitchLayoutDirection", "0", false},
    {TSessionConfig::kStyleHighlight, "WindowColors", "Highlight", "#DFDFDF", true},
    {TSessionConfig::kStyleTextOn, "MyControls", "TextOn", "#000000", true},
    {TSessionConfig::kStyleTextOff, "MyControls", "TextOff", "#7F7F7F", true},
    {TSessionConfig::kStyleSpacing, "MyControls", "Spacing", "10", false},
    {TSessionConfig::kStyleShowLabel, "MyControls", "ShowLabel", "1", false},
    {TSessionConfig::kStyleInfoFontSize1, "MyControls", "InfoFontSize1", "13", false},
    {TSessionConfig::kStyleInfoFontSize2, "MyControls", "InfoFontSize2", "10", false},
    {TSessionConfig::kStyleMyControlsFontSize, "MyControls", "FontSize", "10", false},
    {TSessionConfig::kStyleInfoMinWidth, "MyControls", "InfoMinWidth", "200", false},
    {TSessionConfig::kStyleInfoMaxWidth, "MyControls", "InfoMaxWidth", "-1", false},
    {TSessionConfig::kStyleUseTextDrop, "MyControls", "UseTextDrop", "0", false},
    {TSessionConfig::kStyleTextDrop, "MyControls", "TextDrop", "#000000", true},
    {TSessionConfig::kStyleCaptionForeground, "Captions", "Foreground", "#FFFFFF", true},
    {TSessionConfig::kStyleCaptionBackground, "Captions", "Background", "#4C4C4C", true},
    {TSessionConfig::kStyleCaptionFontSizeSmall, "Captions", "FontSize_Small", "14", false},
    {TSessionConfig::kStyleCaptionFontSizeMedium, "Captions", "FontSize_Medium", "16", false},
    {TSessionConfig::kStyleCaptionFontSizeLarge, "Captions", "FontSize_Large", "20", false},
};

// The order in which the sub-sections are read; "" is "Style" itself.
const char* const kStyleGroupOrder[] = {"WindowColors",   "ContainerColors", "AudioWizardColors", "AttendeesColors",
                                        "ButtonColors",   "FeedbackColors",  "ChatColors",        "Annotations",
                                        "MyControls",     "",                "Captions"};

}  // namespace

void TSessionConfig::InitStyleDefaults() {
    for (const TStyleRow& row : kStyleRows) {
        fDefaultStyleValues.insert(row.id, QLatin1String(row.defaultText));
        if (row.isColor) fDefaultStyleColors.insert(row.id, QColor(QLatin1String(row.defaultText)));
    }
}

QString TSessionConfig::GetStyleValue(EStyleValues id) const {
    return fStyleValues.value(id, fDefaultStyleValues.value(id));
}

QColor TSessionConfig::GetStyleColor(EStyleValues id) const {
    return fStyleColors.value(id, fDefaultStyleColors.value(id, QColor(0, 0, 0, 255)));
}

void TSessionConfig::ParseStyleValueFromNode(const QDomNode& node, QString name, EStyleValues id) {
    QString text;
    if (!ReadNamedValue(node.toElement(), name, text)) return;
    fStyleValues.insert(id, text);
    if (!fDefaultStyleColors.contains(id)) return;
    QColor color;
    color.setNamedColor(text);
    if (color.isValid()) fStyleColors.insert(id, color);
}

void TSessionDescriptionReader::ReadStyle(const QDomElement& session) {
    const QDomElement style = DescriptionSection(session, QStringLiteral("Style"));
    if (style.isNull()) return;
    for (const char* group : kStyleGroupOrder) {
        const QDomElement section = *group ? DescriptionSection(style, QLatin1String(group)) : style;
        if (section.isNull()) continue;
        for (const TStyleRow& row : kStyleRows) {
            if (row.group && qstrcmp(row.group, group) == 0)
                fConfig.ParseStyleValueFromNode(section, QLatin1String(row.name), row.id);
        }
    }
}
