#pragma once

#include "Searcher_Boolean.h"

#include <QString>
#include <QStringMatcher>
#include <QStringView>

#include <memory>
#include <vector>

class Node_Markable;

// Finds the nodes of one Template file that satisfy a Boolean query, for the
// search threads. Made once per search on the GUI thread; find() may then
// run on any number of threads at once.
//
// A file is read with the streaming reader (ListLoaderUTF8, 64 KB blocks),
// never as a list of lines:
// 1. A first look for the terms every hit must hold, which stops at the
//    line where the last of them turns up (at once for a common term). A
//    file where one of them is in no line has no hit, and no tree is built.
// 2. Then the tree, built while the file is read again (from the page
//    cache), as the Template loader builds it, and the model's Boolean
//    search over its nodes.
// A file the Template view would not open gives no nodes: one holding a NUL
// character (not text) or bytes that are not UTF-8 (the reader's own check).
// The reason is logged (one line per file), as is a file that cannot be read.
class SearchFileMatcher
{
public:
    // A tree read from a file and its nodes that match, in tree order.
    struct Found
    {
        std::unique_ptr<Node_Markable> tree;
        std::vector<Node_Markable *> nodes;
    };

    SearchFileMatcher(const QString &query, bool exactMatch);

    // No tree and no nodes when the file cannot be read, is not text, or
    // holds no hit.
    Found find(const QString &file) const;

private:
    enum class Look { MayHoldHits, NoHits, NotText, NotUtf8, Unreadable };

    Look lookForTerms(const QString &file) const;
    static void logRefused(Look look, const QString &file);
    // Whether the line may hold the term (a necessary condition).
    bool lineMayHold(size_t term, QStringView line) const;

    QString m_query;
    bool m_exactMatch;
    Searcher_Boolean m_rule;
    // The terms every hit must hold, as the model compares them.
    std::vector<QString> m_required;
    std::vector<QStringMatcher> m_matchers;
    // Case folding and the locale's lower-casing agree on ASCII.
    bool m_asciiFolds = true;
};
