#include "ovra/container/list.h"
#include "ovra/core/log.h"
#include "ovra/wordwrap/word_wrap.h"

OVRA_LOG_SOURCE("ovra/wordwrap/word_wrap_code")

namespace Ovra {
namespace WordWrap {

namespace {

const unsigned long kPieceLength = 10;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The continuation bytes a UTF-8 lead byte announces; 0 for other bytes.
unsigned long continuationCount(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 1;
    if (c >= 0xE0 && c <= 0xEF) return 2;
    if (c >= 0xF0 && c <= 0xF4) return 3;
    return 0;
}

}  // namespace

Tokenizer::Tokenizer() : m_Last(nullptr), m_First(nullptr) {}

Tokenizer::~Tokenizer() { clear(); }

void Tokenizer::clear() {
    delete m_First;
    m_First = nullptr;
    m_Last = nullptr;
}

Token* Tokenizer::Process(const Bytes& text, const Container::List<Bytes>& smileys) {
    clear();
    splitInputString(text);
    splitSmileys(smileys);
    splitWords();
    OVRA_INFO << "Input is '" << text << "'";
    OVRA_INFO << "Result is:";
    for (const Token* t = m_First; t; t = t->next) t->Debug();
    OVRA_INFO << "End";
    Token* first = m_First;
    m_First = nullptr;
    m_Last = nullptr;
    return first;
}

void Tokenizer::splitInputString(const Bytes& text) {
    const char* s = text.Ptr();
    const unsigned long n = text.Length();
    bool madeWord = false;
    bool inWord = false;
    unsigned long wordStart = 0;
    auto closeWord = [&](unsigned long end) {
        if (!inWord) return;
        Token* word = appendToken();
        word->type = Word;
        word->text = text.subString(wordStart, static_cast<int>(end - wordStart));
        inWord = false;
        madeWord = true;
    };
    unsigned long i = 0;
    while (i < n) {
        const char c = s[i];
        if (isBlank(c)) {
            closeWord(i);
            appendToken()->type = Space;
            ++i;
        } else if (c == '\n' || c == '\r') {
            // A lone carriage return ends a line as a line feed does.
            closeWord(i);
            i += c == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
            // At the very end only a text that held a word keeps its line end.
            if (i < n || madeWord) appendToken()->type = Newline;
        } else {
            if (!inWord) {
                inWord = true;
                wordStart = i;
            }
            ++i;
        }
    }
    closeWord(n);
}

void Tokenizer::splitSmileys(const Container::List<Bytes>& smileys) {
    for (const Bytes& smiley : smileys) {
        // An empty text would match everywhere and never let the walk end.
        if (smiley.isEmpty()) continue;
        cutSmiley(smiley);
    }
}

void Tokenizer::cutSmiley(const Bytes& smiley) {
    const unsigned long n = smiley.Length();
    Token* t = m_First;
    while (t) {
        const int found = t->type == Word ? t->text.Find(smiley, 0) : -1;
        if (found < 0) {
            t = t->next;
            continue;
        }
        const unsigned long a = static_cast<unsigned long>(found);
        const unsigned long length = t->text.Length();
        if (a == 0 && n == length) {
            t->type = Smiley;
            t = t->next;
        } else if (a == 0) {
            Token* s = splitBefore(t);
            s->type = Smiley;
            s->text = smiley;
            t->text = t->text.subString(n);
        } else if (a + n == length) {
            t->text = t->text.subString(0, static_cast<int>(a));
            Token* s = splitAfter(t);
            s->type = Smiley;
            s->text = smiley;
            t = s->next;
        } else {
            Token* s = splitWord(t, static_cast<int>(a), static_cast<int>(a + n));
            s->type = Smiley;
            s->text = smiley;
            t = s->next;
        }
    }
}

void Tokenizer::splitWords() {
    for (Token* t = m_First; t; t = t->next) {
        if (t->type != Word) continue;
        while (t->text.Length() > kPieceLength) {
            const unsigned long length = t->text.Length();
            unsigned long cut = kPieceLength;
            // A character whose lead byte is the tenth byte stays whole: the
            // cut moves behind it.
            const unsigned long extra =
                continuationCount(static_cast<unsigned char>(t->text[kPieceLength - 1]));
            for (unsigned long k = 0; k < extra && cut < length; ++k) {
                if ((static_cast<unsigned char>(t->text[cut]) & 0xC0) != 0x80) break;
                ++cut;
            }
            if (cut >= length) break;
            Token* point = splitWord(t, static_cast<int>(cut), static_cast<int>(cut));
            point->type = CuttingPoint;
            t = point->next;
        }
    }
}

Token* Tokenizer::appendToken() {
    Token* token = new Token;
    if (!m_First) {
        m_First = m_Last = token;
        return token;
    }
    // Splits after the last token leave the field behind; catch up first.
    while (m_Last->next) m_Last = m_Last->next;
    m_Last->next = token;
    token->prev = m_Last;
    m_Last = token;
    return token;
}

Token* Tokenizer::splitBefore(Token* t) {
    Token* token = new Token;
    token->next = t;
    token->prev = t->prev;
    if (t->prev)
        t->prev->next = token;
    else
        m_First = token;
    t->prev = token;
    return token;
}

Token* Tokenizer::splitAfter(Token* t) {
    Token* token = new Token;
    token->prev = t;
    token->next = t->next;
    if (t->next) t->next->prev = token;
    t->next = token;
    return token;
}

Token* Tokenizer::splitWord(Token* t, int a, int b) {
    Token* tail = splitAfter(t);
    tail->type = Word;
    tail->text = t->text.subString(static_cast<unsigned long>(b));
    t->text = t->text.subString(0, a);
    return splitAfter(t);
}

}  // namespace WordWrap
}  // namespace Ovra
