#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

class QDomNode;

// A question put to the participants with a fixed list of coloured answers.
class TFeedbackQuestion {
public:
    // A fresh id (a UUID without braces), no text, no answers: not valid.
    TFeedbackQuestion();
    // Reads "ID", "NoAnswer" and "Text" of the element; every child node,
    // whatever its name, adds one answer from its "Text" and "Color".
    explicit TFeedbackQuestion(QDomNode& node);
    TFeedbackQuestion(const TFeedbackQuestion&) = default;
    TFeedbackQuestion& operator=(const TFeedbackQuestion&) = default;
    virtual ~TFeedbackQuestion();

    bool validate();
    bool addAnswer(const QString& text, const QColor& color);
    void addAnswer(const QString& text, const QString& colorName);
    // index runs from 0 to the answer count.
    bool insertAnswer(int index, const QString& text, const QColor& color);
    QString answer(int index);
    QColor answerColor(int index) const;
    // The no-answer flag stays.
    void clear();

    bool isValid() const { return fValid; }
    QString id() const { return fId; }
    QString text() const { return fText; }
    bool noAnswer() const { return fNoAnswer; }
    int answerCount() const { return fAnswers.size(); }

    static const QString kIdKey;
    static const QString kNoAnswerKey;
    static const QString kTextKey;
    static const QString kColorKey;

private:
    bool hasAnswer(int index) const { return index >= 0 && index < fAnswers.size(); }

    bool fValid = false;
    QString fId;
    QString fText;
    QList<QPair<QString, QColor> > fAnswers;
    bool fNoAnswer = false;
};
