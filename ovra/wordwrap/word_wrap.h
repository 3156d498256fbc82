#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {

namespace Container {
template <class T>
class List;
}

namespace WordWrap {

enum TokenType {
    Newline = 0,
    Space = 1,
    Word = 2,
    CuttingPoint = 3,
    Smiley = 4,
};

// One element of a doubly linked chain of tokens. A token owns the tokens
// after it: destroying it destroys the rest of its chain (without recursion).
class Token {
public:
    Token();
    ~Token();

    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    // One info line describing the token.
    void Debug() const;

    Token* next;
    Token* prev;
    // Left to the display that lays the tokens out; -1 when made.
    int x;
    int y;
    int type;
    Bytes text;  // a word's or smiley's bytes, empty otherwise
};

// Cuts UTF-8 text into words, blanks, line ends, smileys and the points where
// an over-long word may be broken.
class Tokenizer {
public:
    Tokenizer();
    ~Tokenizer();

    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // The first token of the chain for text (null for an empty text); the
    // caller owns it, the tokenizer is empty afterwards.
    Token* Process(const Bytes& text, const Container::List<Bytes>& smileys);

    void splitInputString(const Bytes& text);
    void splitSmileys(const Container::List<Bytes>& smileys);
    void splitWords();

    // Each makes a new empty Newline token: at the end, in front of t, after
    // t, or between the head (bytes 0..a-1) and tail (bytes b..) of word t,
    // returning the middle one. Only appendToken() moves the last token.
    Token* appendToken();
    Token* splitBefore(Token* t);
    Token* splitAfter(Token* t);
    Token* splitWord(Token* t, int a, int b);

private:
    void clear();
    void cutSmiley(const Bytes& smiley);

    Token* m_Last;
    Token* m_First;
};

}  // namespace WordWrap
}  // namespace Ovra
