#include "TreeMaker.h"

#include "CommentConsolidator.h"
#include "IndentHandler.h"
#include "TextToList.h"
#include "Trim.h"

std::unique_ptr<Node_Markable> TreeMaker::makeTreeFromList(const std::optional<QString> &name,
                                                           const QStringList &lines)
{
    std::unique_ptr<Node_Markable> root = makeRoot(name);
    const QStringList texts = CommentConsolidator::convertComments(lines);
    for (const QString &text : texts) {
        if (Trim::isBlank(text))
            continue;
        addNode(root.get(), text);
    }
    return root;
}

std::unique_ptr<Node_Markable> TreeMaker::makeTreeFromList(const std::optional<QString> &name,
                                                           const std::optional<QStringList> &lines)
{
    return makeTreeFromList(name, lines ? *lines : QStringList());
}

std::unique_ptr<Node_Markable> TreeMaker::makeEmptyTreeFromList(const QStringList &lines)
{
    return makeTreeFromList(QStringLiteral("NoName"), lines);
}

std::unique_ptr<Node_Markable> TreeMaker::makeTreeFromText(const QString &text)
{
    return makeEmptyTreeFromList(TextToList::convert(text));
}

std::unique_ptr<Node_Markable> TreeMaker::makeRoot(const std::optional<QString> &name)
{
    auto root = std::make_unique<Node_Markable>();
    // Set directly: the name is kept as given.
    root->setText(rootText(name));
    return root;
}

QString TreeMaker::rootText(const std::optional<QString> &name)
{
    return QStringLiteral("<template = ") + (name ? *name : QStringLiteral("empty"))
           + QLatin1Char('>');
}

void TreeMaker::addNode(Node_Markable *root, const QString &text)
{
    std::unique_ptr<Node_Markable> node = createNode(text);
    Node_Markable *parent = findParent(m_curIndent);
    Node_Markable *added = (parent ? parent : root)->add(std::move(node));
    m_open.emplace_back(added, m_curIndent);
}

std::unique_ptr<Node_Markable> TreeMaker::createNode(const QString &text)
{
    m_curIndent = IndentHandler::getNumSpaces(text);
    return std::make_unique<Node_Markable>(text);
}

Node_Markable *TreeMaker::findParent(int indent)
{
    // The most recent earlier node with less indentation. A node followed by one
    // with the same or less indentation can never be that node again, so it
    // leaves the stack.
    while (!m_open.empty() && m_open.back().second >= indent)
        m_open.pop_back();
    return m_open.empty() ? nullptr : m_open.back().first;
}
