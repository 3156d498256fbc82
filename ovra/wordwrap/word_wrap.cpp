#include "ovra/wordwrap/word_wrap.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/wordwrap/word_wrap")

namespace Ovra {
namespace WordWrap {

Token::Token() : next(nullptr), prev(nullptr), x(-1), y(-1), type(Newline) {}

Token::~Token() {
    if (prev && prev->next == this) prev->next = nullptr;
    // A chain may be as long as the text: free it in a loop, not by recursion.
    Token* t = next;
    next = nullptr;
    while (t) {
        Token* following = t->next;
        t->next = nullptr;
        t->prev = nullptr;
        delete t;
        t = following;
    }
}

void Token::Debug() const {
    switch (type) {
    case Newline:
        OVRA_INFO << "  newline";
        break;
    case Space:
        OVRA_INFO << "  space";
        break;
    case Word:
        OVRA_INFO << "  word: " << "'" << text << "'";
        break;
    case CuttingPoint:
        OVRA_INFO << "  word cutting point";
        break;
    case Smiley:
        OVRA_INFO << "  smiley: '" << text << "'";
        break;
    default:
        break;
    }
}

}  // namespace WordWrap
}  // namespace Ovra
