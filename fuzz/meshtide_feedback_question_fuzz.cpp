// Reads arbitrary bytes as an XML element and then as a feedback question.
// The question must answer within its own rules: valid exactly when it has
// text, an id and answers, one answer per child node, and out-of-range
// answers empty and opaque black.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDomDocument>

#include "meshtide/bvsession/FeedbackQuestion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), int(size)))) return 0;
    QDomNode node = document.documentElement();
    TFeedbackQuestion question(node);
    if (question.answerCount() != node.childNodes().count()) std::abort();
    const bool shouldBeValid = !question.text().isEmpty() && !question.id().isEmpty() && question.answerCount() > 0;
    if (question.validate() != shouldBeValid) std::abort();
    if (!question.answer(question.answerCount()).isEmpty()) std::abort();
    if (question.answerColor(-1) != QColor(0, 0, 0, 255)) std::abort();
    TFeedbackQuestion copy = question;
    copy.clear();
    if (copy.validate() || copy.noAnswer() != question.noAnswer()) std::abort();
    return 0;
}
