#include "NodeTextRule.h"

#include "NodeTextParser.h"
#include "Trim.h"

namespace {

// What a user sees of a node text: its content and the label beside it.
struct Meaning
{
    QString onlyLabel;
    QString content;
    bool operator==(const Meaning &other) const
    {
        return onlyLabel == other.onlyLabel && content == other.content;
    }
};

Meaning meaningOf(const QString &text)
{
    const NodeTextParser parser(text);
    return {parser.getOnlyLabel().value_or(QString()), parser.getLabelOrComment()};
}

QString bracketForm(const QString &label, const QString &content)
{
    const QString brackets = QLatin1Char('[') + content + QLatin1Char(']');
    return label.isEmpty() ? brackets : label + QLatin1Char(' ') + brackets;
}

// Non-blank text after the closing "]" of a bracket comment: it belongs to
// neither the label nor the comment, so no stored form keeps it.
bool hasTail(const QString &trimmed)
{
    const NodeTextParser parser(trimmed);
    return !parser.usesColon() && parser.closedComment() && parser.commentEndIndex() < trimmed.size() - 1;
}

// The label a row shows for a text that has no comment and must take the
// bracket form: the first line up to its first "[" (the label the grammar
// finds once the bracket is closed), else that line without brackets; a
// trailing ":" would make ": " with the bracket's space. Empty when nothing
// visible is left.
QString visibleLabel(const QString &trimmed)
{
    const QString firstLine = trimmed.left(trimmed.indexOf(QLatin1Char('\n')));
    const auto cleaned = [](QString label) {
        label = Trim::trim(label);
        while (label.endsWith(QLatin1Char(':')))
            label = Trim::trim(label.chopped(1));
        return label;
    };
    const QString beforeBracket = cleaned(firstLine.left(firstLine.indexOf(QLatin1Char('['))));
    if (!beforeBracket.isEmpty())
        return beforeBracket;
    QString withoutBrackets = firstLine;
    withoutBrackets.remove(QLatin1Char('['));
    withoutBrackets.remove(QLatin1Char(']'));
    return cleaned(withoutBrackets);
}

bool isControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n';
}

} // namespace

namespace NodeTextRule {

bool readsBack(const QString &text)
{
    if (text.isEmpty() || Trim::isBlankChar(text.front()) || Trim::isBlankChar(text.back()))
        return false;
    // The reader joins lines while the text so far has an opened "[" that its
    // last non-blank character does not close; this follows the same rule
    // line by line (the writer's indentation adds blanks in front only).
    qsizetype open = -1;
    qsizetype last = -1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == u'\0' || u == u'\r')
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= size || !text.at(i + 1).isLowSurrogate())
                return false;
            last = ++i;
            continue;
        }
        if (c.isLowSurrogate())
            return false;
        if (u == u'\n') {
            const bool partial = open >= 0 && !(last > open && text.at(last) == QLatin1Char(']'));
            if (!partial)
                return false; // the reader would end the node here
            continue;
        }
        if (open < 0 && u == u'[')
            open = i;
        if (!Trim::isBlankChar(c))
            last = i;
    }
    // The whole text must be complete, or it takes the next lines in.
    return open < 0 || (last > open && text.at(last) == QLatin1Char(']'));
}

std::optional<QString> storable(const QString &text)
{
    if (readsBack(text))
        return text;
    const QString trimmed = Trim::trim(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    Meaning wanted = meaningOf(text);
    if (readsBack(trimmed) && meaningOf(trimmed) == wanted)
        return trimmed;
    if (hasTail(trimmed))
        return std::nullopt;
    if (!NodeTextParser(text).getComment()) {
        // The whole text is its content; the row needs a label beside it.
        wanted.onlyLabel = visibleLabel(trimmed);
        if (wanted.onlyLabel.isEmpty())
            return std::nullopt;
    }
    const QString bracketed = bracketForm(wanted.onlyLabel, wanted.content);
    if (readsBack(bracketed) && meaningOf(bracketed) == wanted)
        return bracketed;
    return std::nullopt;
}

std::optional<QString> nodeText(const QString &text)
{
    const QString trimmed = Trim::trim(withoutControls(text));
    if (trimmed.isEmpty())
        return std::nullopt;
    return storable(trimmed);
}

Refusal refusalOf(const QString &text)
{
    const QString trimmed = Trim::trim(withoutControls(text));
    if (trimmed.isEmpty() || storable(trimmed))
        return Refusal::None;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c.isHighSurrogate() && i + 1 < trimmed.size() && trimmed.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return Refusal::Unwritable;
    }
    if (hasTail(trimmed))
        return Refusal::TextAfterBracket;
    if (trimmed.contains(QLatin1Char('\n')))
        return Refusal::LineEndsNode;
    return Refusal::OpenBracket;
}

QString typedText(const QString &text)
{
    QString filtered = withoutControls(text);
    filtered.replace(u'\t', u' ');
    return filtered;
}

QString withoutControls(const QString &text)
{
    if (!hasControls(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c.unicode()))
            result.append(c);
    }
    return result;
}

bool hasControls(const QString &text)
{
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            return true;
    }
    return false;
}

std::optional<QString> labelled(const QString &label, const QString &content)
{
    const QString trimmed = Trim::trim(label);
    if (trimmed.isEmpty())
        return std::nullopt;
    const Meaning wanted{trimmed, content};
    const QString colon = trimmed + QStringLiteral(": ") + content;
    const QString bracketed = bracketForm(trimmed, content);
    const bool multiLine = content.contains(QLatin1Char('\n'));
    for (const QString &candidate : multiLine ? QStringList{bracketed, colon} : QStringList{colon, bracketed}) {
        if (readsBack(candidate) && meaningOf(candidate) == wanted)
            return candidate;
    }
    return std::nullopt;
}

} // namespace NodeTextRule
