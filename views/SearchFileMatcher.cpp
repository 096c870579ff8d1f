#include "SearchFileMatcher.h"

#include "ListLoaderUTF8.h"
#include "MyLogger.h"
#include "Node_Markable.h"
#include "TreeMaker.h"
#include "TreeSearcher_Boolean.h"

#include <QFileInfo>

namespace {

// One term of a query, judged by the model's own rule alone.
class TermRule : public Searcher_Boolean
{
public:
    TermRule(const QString &term, bool exactMatch) : Searcher_Boolean(exactMatch) { m_terms = {term}; }
};

// A term that an empty text fails must occur in the text of every hit (a
// term that says what must not occur passes it): which terms those are is
// the model's rule, asked, not parsed again here.
bool everyHitHolds(const QString &term, bool exactMatch)
{
    return !TermRule(term, exactMatch).findTermsInLine(QString());
}

} // namespace

SearchFileMatcher::SearchFileMatcher(const QString &query, bool exactMatch)
    : m_query(query), m_exactMatch(exactMatch), m_rule(query, exactMatch)
{
    static const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    m_asciiFolds = exactMatch || m_rule.toLower(upper) == upper.toLower();
    const Qt::CaseSensitivity cs = exactMatch ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const QString &term : m_rule.terms()) {
        // A node's text is its lines, trimmed and joined by line breaks: a
        // term with a line break may span lines, so no line tells.
        if (term.contains(QLatin1Char('\n')) || term.contains(QLatin1Char('\r'))
            || !everyHitHolds(term, exactMatch))
            continue;
        m_required.push_back(term);
        m_matchers.emplace_back(term, cs);
    }
}

// "Holds" must be the nodes' own rule (Searcher_Boolean: lower-cased with
// the user's locale), or hits are lost: case folding finds no "i" in
// "İstanbul", nor, in Turkish, "I" in "ılık". Folding is the fast first look;
// where it may disagree with the locale (a line that is not ASCII, or a
// locale that lower-cases ASCII its own way) a line it passes over is
// lower-cased as the nodes are.
bool SearchFileMatcher::lineMayHold(size_t term, QStringView line) const
{
    if (m_matchers[term].indexIn(line) >= 0)
        return true;
    if (m_exactMatch || (m_asciiFolds && QtPrivate::isAscii(line)))
        return false;
    return m_rule.toLower(line.toString()).contains(m_required[term]);
}

SearchFileMatcher::Look SearchFileMatcher::lookForTerms(const QString &file) const
{
    std::vector<char> seen(m_required.size(), 0);
    size_t missing = m_required.size();
    bool notText = false;
    ListLoaderUTF8 loader;
    const bool read = loader.load(file, [&](QStringView line) {
        if (line.contains(QChar(u'\0'))) {
            notText = true;
            return false;
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            if (!seen[i] && lineMayHold(i, line)) {
                seen[i] = 1;
                --missing;
            }
        }
        // Once every term is seen the tree decides; reading it checks the
        // rest of the file for NUL and for bytes that are not UTF-8.
        return missing > 0;
    });
    if (!read)
        return Look::Unreadable;
    if (notText)
        return Look::NotText;
    if (missing == 0)
        return Look::MayHoldHits; // the tree's reading checks the rest
    // The whole file was read: the view would refuse it.
    return loader.wasValidUtf8() ? Look::NoHits : Look::NotUtf8;
}

void SearchFileMatcher::logRefused(Look look, const QString &file)
{
    if (look == Look::NotText)
        MyLogger::logLine(QStringLiteral("Not a text file, not searched: ") + file);
    else if (look == Look::NotUtf8)
        MyLogger::logLine(QStringLiteral("Not UTF-8 text, not searched: ") + file);
}

SearchFileMatcher::Found SearchFileMatcher::find(const QString &file) const
{
    Found found;
    if (!m_required.empty()) {
        const Look look = lookForTerms(file);
        logRefused(look, file);
        if (look != Look::MayHoldHits)
            return found;
    }
    TreeMaker maker;
    maker.begin(QFileInfo(file).fileName());
    bool notText = false;
    ListLoaderUTF8 loader;
    const bool read = loader.load(file, [&](QStringView line) {
        notText = line.contains(QChar(u'\0'));
        if (!notText)
            maker.addLine(line);
        return !notText;
    });
    if (!read)
        return found;
    // The Template view refuses the same files (TemplateFileReader): a hit
    // there would lead nowhere, and its U+FFFD would match what the file
    // does not hold.
    const Look look = notText ? Look::NotText : loader.wasValidUtf8() ? Look::MayHoldHits : Look::NotUtf8;
    if (look != Look::MayHoldHits) {
        logRefused(look, file);
        return found;
    }
    found.tree = maker.takeTree();
    TreeSearcher_Boolean searcher(found.tree.get(), m_query, m_exactMatch);
    found.nodes = searcher.findAll();
    return found;
}
