#include <gtest/gtest.h>

#include <QDomDocument>

#include "meshtide/bvsession/FeedbackQuestion.h"

namespace {

// The question element of the document text; keeps the document alive.
class QuestionXml {
public:
    explicit QuestionXml(const QString& text) { fDocument.setContent(text); }
    TFeedbackQuestion read() {
        QDomNode node = fDocument.documentElement();
        return TFeedbackQuestion(node);
    }

private:
    QDomDocument fDocument;
};

const QString kTwoAnswers = QStringLiteral(
    "<q ID=\"q1\" Text=\"Ready?\"%1>"
    "<a Text=\"No\" Color=\"red\"/><a Text=\"Yes\" Color=\"#00ff00\"/></q>");

TEST(FeedbackQuestion, DefaultHasBareUuidIdAndStaysInvalidWithoutText) {
    TFeedbackQuestion question;
    EXPECT_EQ(question.id().size(), 36);
    EXPECT_FALSE(question.id().contains(QLatin1Char('{')));
    EXPECT_FALSE(question.id().contains(QLatin1Char('}')));
    EXPECT_NE(question.id(), TFeedbackQuestion().id());
    EXPECT_FALSE(question.validate());
    EXPECT_FALSE(question.addAnswer(QStringLiteral("Yes"), QColor(Qt::green)));
    EXPECT_FALSE(question.isValid());
}

TEST(FeedbackQuestion, ReadsAttributesAndAnswersInDocumentOrder) {
    TFeedbackQuestion question = QuestionXml(kTwoAnswers.arg(QStringLiteral(" NoAnswer=\"0\""))).read();
    EXPECT_TRUE(question.isValid());
    EXPECT_EQ(question.id(), QStringLiteral("q1"));
    EXPECT_EQ(question.text(), QStringLiteral("Ready?"));
    EXPECT_FALSE(question.noAnswer());
    ASSERT_EQ(question.answerCount(), 2);
    EXPECT_EQ(question.answer(0), QStringLiteral("No"));
    EXPECT_EQ(question.answerColor(0), QColor(255, 0, 0));
    EXPECT_EQ(question.answer(1), QStringLiteral("Yes"));
    EXPECT_EQ(question.answerColor(1), QColor(0, 255, 0));
}

TEST(FeedbackQuestion, NoAnswerFlagFromTheAttribute) {
    const struct {
        const char* attribute;
        bool expected;
    } cases[] = {
        {"", true},
        {" NoAnswer=\"5\"", true},
        {" NoAnswer=\"0\"", false},
        {" NoAnswer=\"maybe\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(QuestionXml(kTwoAnswers.arg(QLatin1String(c.attribute))).read().noAnswer(), c.expected);
    }
}

TEST(FeedbackQuestion, AnswerColourThatNamesNoColourStaysInvalid) {
    TFeedbackQuestion question =
        QuestionXml(QStringLiteral("<q ID=\"q\" Text=\"t\"><a Text=\"x\" Color=\"nocolour\"/></q>")).read();
    EXPECT_FALSE(question.answerColor(0).isValid());
    EXPECT_TRUE(question.isValid());
}

TEST(FeedbackQuestion, OutOfRangeAnswersAreEmptyAndOpaqueBlack) {
    TFeedbackQuestion question = QuestionXml(kTwoAnswers.arg(QString())).read();
    for (int index : {2, -1}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(question.answer(index).isEmpty());
        EXPECT_EQ(question.answerColor(index), QColor(0, 0, 0, 255));
    }
}

TEST(FeedbackQuestion, InsertAtZeroPutsTheAnswerFirst) {
    TFeedbackQuestion question = QuestionXml(kTwoAnswers.arg(QString())).read();
    EXPECT_TRUE(question.insertAnswer(0, QStringLiteral("Later"), QColor(Qt::blue)));
    ASSERT_EQ(question.answerCount(), 3);
    EXPECT_EQ(question.answer(0), QStringLiteral("Later"));
    EXPECT_EQ(question.answer(1), QStringLiteral("No"));
}

TEST(FeedbackQuestion, ClearInvalidatesButKeepsTheNoAnswerFlag) {
    TFeedbackQuestion question = QuestionXml(kTwoAnswers.arg(QStringLiteral(" NoAnswer=\"0\""))).read();
    question.clear();
    EXPECT_FALSE(question.isValid());
    EXPECT_FALSE(question.validate());
    EXPECT_TRUE(question.id().isEmpty());
    EXPECT_EQ(question.answerCount(), 0);
    EXPECT_FALSE(question.noAnswer());
}

TEST(FeedbackQuestion, TextAsChildElementAlsoAddsAnEmptyAnswer) {
    TFeedbackQuestion question = QuestionXml(QStringLiteral(
        "<q ID=\"q\"><Text>Asked</Text><a Text=\"Yes\" Color=\"red\"/></q>")).read();
    EXPECT_EQ(question.text(), QStringLiteral("Asked"));
    ASSERT_EQ(question.answerCount(), 2);
    EXPECT_TRUE(question.answer(0).isEmpty());
    EXPECT_EQ(question.answer(1), QStringLiteral("Yes"));
}

TEST(FeedbackQuestion, MissingIdIsNotGenerated) {
    TFeedbackQuestion question =
        QuestionXml(QStringLiteral("<q Text=\"t\"><a Text=\"x\" Color=\"red\"/></q>")).read();
    EXPECT_TRUE(question.id().isEmpty());
    EXPECT_FALSE(question.isValid());
}

}  // namespace
