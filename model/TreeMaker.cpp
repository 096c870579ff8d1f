#include "TreeMaker.h"

#include "IndentHandler.h"
#include "TextToList.h"
#include "Trim.h"

namespace {

QStringView trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && Trim::isBlankChar(text.at(start)))
        ++start;
    while (end > start && Trim::isBlankChar(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

std::unique_ptr<Node_Markable> TreeMaker::makeTreeFromList(const std::optional<QString> &name,
                                                           const QStringList &lines)
{
    begin(name);
    for (const QString &line : lines)
        addLine(line);
    return takeTree();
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

void TreeMaker::begin(const std::optional<QString> &name)
{
    m_root = makeRoot(name);
    m_consolidator = CommentConsolidator();
    m_open.clear();
}

void TreeMaker::addLine(QStringView line)
{
    addLine(line, nullptr);
}

void TreeMaker::addLine(const QString &line)
{
    addLine(QStringView(line), &line);
}

void TreeMaker::addLine(QStringView line, const QString *whole)
{
    Q_ASSERT(m_root); // begin() first
    if (!m_consolidator.addLine(line))
        return;
    const QStringView text = m_consolidator.text();
    // Only a text that is the line itself can share the line's string.
    addText(m_root.get(), text, text.data() == line.data() ? whole : nullptr);
}

std::unique_ptr<Node_Markable> TreeMaker::takeTree()
{
    Q_ASSERT(m_root); // begin() first
    if (m_consolidator.finish())
        addText(m_root.get(), m_consolidator.text(), nullptr);
    m_open.clear();
    return std::move(m_root);
}

void TreeMaker::addNode(Node_Markable *root, const QString &text)
{
    addText(root, text, &text);
}

void TreeMaker::addText(Node_Markable *root, QStringView text, const QString *whole)
{
    std::unique_ptr<Node_Markable> node = createNode(text, whole);
    if (!node)
        return; // blank
    Node_Markable *parent = findParent(m_curIndent);
    Node_Markable *added = (parent ? parent : root)->add(std::move(node));
    m_open.emplace_back(added, m_curIndent);
}

std::unique_ptr<Node_Markable> TreeMaker::createNode(QStringView text, const QString *whole)
{
    const QStringView kept = trimmed(text);
    if (kept.isEmpty())
        return nullptr;
    m_curIndent = IndentHandler::getNumSpaces(text);
    // One string per node: the line's own when nothing is trimmed away.
    return std::make_unique<Node_Markable>(whole && kept.size() == whole->size() ? *whole : m_texts.make(kept));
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
