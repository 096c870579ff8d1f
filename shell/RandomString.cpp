/*
 * Turns text into code points and back, draws from them with indexes found by rejection sampling
 * on the caller's generator, makes the text hold the wanted digits and specials, shuffles it with
 * std::shuffle driven by that same generator, and keeps blanks off both ends. Each editing method
 * works on a copy of its input and returns that copy. The password generator calls
 * makeStringFromSelectedChars, then guaranteeNumbers, randomizeString, addSpecialChars,
 * randomizeString and finally keepBlanksOffEnds.
 */
#include "RandomString.h"

#include <QChar>

#include <algorithm>
#include <limits>
#include <vector>

RandomString::RandomString(QRandomGenerator &random)
    : m_random(random)
{
}

// A high surrogate followed by a low one becomes a single code point and both are consumed, so
// U+1F600, stored as two QChars, becomes one entry.
RandomString::Chars RandomString::toCodePoints(const QString &text)
{
    Chars chars;
    chars.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            chars.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (!c.isSurrogate() && c != QLatin1Char('\r') && c != QLatin1Char('\n')
                   && !c.isNull()) {
            chars.push_back(c.unicode());
        }
    }
    return chars;
}

QString RandomString::fromCodePoints(const Chars &chars)
{
    return QString::fromUcs4(chars.data(), qsizetype(chars.size()));
}

bool RandomString::isDigit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// With n = 10, limit = 4294967295 - 5 = 4294967290; the six values from there to the maximum are
// drawn again, which leaves 429496729 values for each remainder. n must be positive.
quint32 RandomString::bounded(quint32 n)
{
    // The largest multiple of n that fits: outputs at or above it are drawn
    // again, so every remainder is equally likely.
    const quint32 limit = std::numeric_limits<quint32>::max() - std::numeric_limits<quint32>::max() % n;
    quint32 value;
    do {
        value = m_random.generate();
    } while (value >= limit);
    return value % n;
}

char32_t RandomString::selectRandomCharFromString(const Chars &chars)
{
    return chars[bounded(quint32(chars.size()))];
}

RandomString::Chars RandomString::makeStringFromSelectedChars(const Chars &chars, int length)
{
    Chars text;
    if (chars.empty() || length <= 0)
        return text;
    text.reserve(size_t(length));
    for (int i = 0; i < length; ++i)
        text.push_back(selectRandomCharFromString(chars));
    return text;
}

int RandomString::getNumberCount(const Chars &text)
{
    return int(std::count_if(text.begin(), text.end(), isDigit));
}

// Digits are counted wherever they stand, and a non-digit is replaced only while the count is
// below wanted; for "ab1c" with wanted 2, a and b become digits, the 1 makes a third digit, and c
// stays.
RandomString::Chars RandomString::guaranteeNumbers(const Chars &text, const Chars &digits,
                                                   int wanted)
{
    Chars result = text;
    if (digits.empty())
        return result;
    int count = 0;
    for (char32_t &c : result) {
        if (isDigit(c)) {
            ++count;
        } else if (count < wanted) {
            c = selectRandomCharFromString(digits);
            ++count;
        }
    }
    return result;
}

// With keepDigits set, digits do not use up the count; for "12ab" with wanted 3, only a and b are
// replaced, so two specials result.
RandomString::Chars RandomString::addSpecialChars(const Chars &text, const Chars &specials,
                                                  int wanted, bool keepDigits)
{
    Chars result = text;
    if (specials.empty())
        return result;
    int count = 0;
    for (char32_t &c : result) {
        if (count >= wanted)
            break;
        if (keepDigits && isDigit(c))
            continue;
        c = selectRandomCharFromString(specials);
        ++count;
    }
    return result;
}

RandomString::Chars RandomString::randomizeString(const Chars &text)
{
    Chars result = text;
    std::shuffle(result.begin(), result.end(), m_random);
    return result;
}

// Only indexes 1..n-2 can be swapped in, and they are found again for the second end after the
// first swap. With n = 2 there is no inner index, so a blank end is replaced by a draw from
// nonBlank.
RandomString::Chars RandomString::keepBlanksOffEnds(const Chars &text, const Chars &nonBlank)
{
    Chars result = text;
    const size_t n = result.size();
    auto fixEnd = [&](size_t end) {
        if (!isBlank(result[end]))
            return;
        std::vector<size_t> inner;
        for (size_t i = 1; i + 1 < n; ++i)
            if (!isBlank(result[i]))
                inner.push_back(i);
        if (!inner.empty())
            std::swap(result[end], result[inner[bounded(quint32(inner.size()))]]);
        else if (!nonBlank.empty())
            result[end] = selectRandomCharFromString(nonBlank);
    };
    // The return on empty text comes before any end is read.
    if (n == 0)
        return result;
    fixEnd(0);
    if (n > 1)
        fixEnd(n - 1);
    return result;
}
