#include "meshtide/bvsession/FeedbackQuestion.h"

#include <QDomNode>
#include <QUuid>

#include "meshtide/bvutils/XMLUtil.h"

const QString TFeedbackQuestion::kIdKey = QStringLiteral("ID");
const QString TFeedbackQuestion::kNoAnswerKey = QStringLiteral("NoAnswer");
const QString TFeedbackQuestion::kTextKey = QStringLiteral("Text");
const QString TFeedbackQuestion::kColorKey = QStringLiteral("Color");

TFeedbackQuestion::TFeedbackQuestion() {
    fId = QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

TFeedbackQuestion::TFeedbackQuestion(QDomNode& node) {
    XMLUtil::parseValueFromNode(node, kIdKey, fId);
    // A value that is not a number keeps the default.
    fNoAnswer = true;
    XMLUtil::parseValueFromNode(node, kNoAnswerKey, fNoAnswer, true);
    XMLUtil::parseValueFromNode(node, kTextKey, fText);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        QString text;
        QString colorName;
        XMLUtil::parseValueFromNode(child, kTextKey, text);
        XMLUtil::parseValueFromNode(child, kColorKey, colorName);
        addAnswer(text, colorName);
    }
}

TFeedbackQuestion::~TFeedbackQuestion() = default;

bool TFeedbackQuestion::validate() {
    fValid = !fText.isEmpty() && !fId.isEmpty() && !fAnswers.isEmpty();
    return fValid;
}

bool TFeedbackQuestion::addAnswer(const QString& text, const QColor& color) {
    fAnswers.append(qMakePair(text, color));
    return validate();
}

void TFeedbackQuestion::addAnswer(const QString& text, const QString& colorName) {
    QColor color;
    color.setNamedColor(colorName);
    addAnswer(text, color);
}

bool TFeedbackQuestion::insertAnswer(int index, const QString& text, const QColor& color) {
    fAnswers.insert(index, qMakePair(text, color));
    return validate();
}

QString TFeedbackQuestion::answer(int index) {
    return hasAnswer(index) ? fAnswers.at(index).first : QString();
}

QColor TFeedbackQuestion::answerColor(int index) const {
    return hasAnswer(index) ? fAnswers.at(index).second : QColor(0, 0, 0, 255);
}

void TFeedbackQuestion::clear() {
    fText.clear();
    fId.clear();
    fAnswers.clear();
    fValid = false;
}
