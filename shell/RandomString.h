#pragma once

#include <QRandomGenerator>
#include <QString>

#include <string>

// The random helpers of the password generator. They work on code points,
// so a character outside the Basic Multilingual Plane is drawn, counted and
// shuffled whole, never split into half a surrogate pair.
//
// Every draw is uniform: indexes come from rejection sampling on the given
// generator (QRandomGenerator::bounded scales without rejection and is
// slightly biased), and shuffles are std::shuffle driven by the same
// generator. The generator is the caller's: the password generator passes
// QRandomGenerator::system(); tests pass a seeded one.
class RandomString
{
public:
    using Chars = std::u32string;

    explicit RandomString(QRandomGenerator &random);

    // The text's code points. Unpaired surrogates are dropped, and so are CR
    // and LF, which would break a Template line in two, and NUL, which makes
    // a Template file unreadable (a node refused for it would log the text).
    static Chars toCodePoints(const QString &text);
    static QString fromCodePoints(const Chars &chars);
    // Unicode category Nd.
    static bool isDigit(char32_t c);
    // At or below U+0020: what the trim removes.
    static bool isBlank(char32_t c) { return c <= 0x20; }

    // A uniformly drawn number below n (n > 0).
    quint32 bounded(quint32 n);

    // One character of chars, each position equally likely (chars not empty).
    char32_t selectRandomCharFromString(const Chars &chars);
    // length draws from chars; empty when chars is empty.
    Chars makeStringFromSelectedChars(const Chars &chars, int length);
    static int getNumberCount(const Chars &text);
    // Replaces non-digits from the front with digits drawn from digits until
    // the text holds wanted digits or ends; digits already there are kept.
    Chars guaranteeNumbers(const Chars &text, const Chars &digits, int wanted);
    // Replaces characters from the front with draws from specials, wanted
    // times at most; with keepDigits, digits are skipped, not replaced.
    Chars addSpecialChars(const Chars &text, const Chars &specials, int wanted, bool keepDigits);
    // The characters in random order.
    Chars randomizeString(const Chars &text);
    // A blank at either end is swapped with a random non-blank inner character
    // (so every count stays), or, when there is none, replaced by a draw from
    // nonBlank. A password never begins or ends with what a trim would remove.
    Chars keepBlanksOffEnds(const Chars &text, const Chars &nonBlank);

private:
    QRandomGenerator &m_random;
};
