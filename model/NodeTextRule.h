#pragma once

#include <QString>

#include <optional>

// The one rule for texts put into a node: a node text must read back, after
// the Template writer and reader, as the same single node. Without it a "["
// left open swallows the following lines on the next load, a CR splits the
// node, and a NUL makes the whole file unreadable. Every path that puts text
// into a node passes it through storable() (or labelled()) and refuses the
// text when they give nothing; text from outside (clipboard, web pages, the
// user's typing) goes through withoutControls() first.
namespace NodeTextRule {

// True when `text`, stored as one node's text and written in the Template format,
// reads back as exactly one node with exactly this text. That needs: not empty;
// no blank (U+0020 or below) at either end, as the reader trims; no CR (a line
// end to the reader) and no NUL (a file holding one is refused); no lone UTF-16
// surrogate (not encodable); and, when the text spans several lines, every line
// but the last leaving an opened "[" unclosed while the whole text ends with the
// "]" that closes it (otherwise the reader ends the node early, or the node
// takes the lines after it).
bool readsBack(const QString &text);

// A form of `text` that reads back as one node with the same content (the bracket
// form "label [content]" where that keeps the content), or std::nullopt when there
// is none; the caller then refuses the text. No typed text is dropped, and a
// text that must change its form still shows a label in its row.
//
// "The same content" is what the node grammar makes of `text` itself: its content
// (comment, else label) and its label beside a comment (none counts as empty).
// The forms tried, first that fits wins:
//  1. `text` itself, when it reads back;
//  2. `text` trimmed (what a new node stores anyway), when that reads back
//     with the same content;
//  3. the bracket form "label [content]", "[content]" for a comment whose label
//     is empty, when that reads back with the same content. A text without a
//     comment is all content; its label is then the first line up to its first
//     "[" (the label once that bracket is closed), else that line without its
//     brackets, with no ":" at its end (nothing, when that leaves no label).
// So "B [note" gives "B [B [note]", "[y" gives "y [[y]", "a⏎b" gives "a [a⏎b]",
// "Shop: x?a[b]=1" gives "Shop [x?a[b]=1]", "a: b⏎c" gives "a [b⏎c]", "label: "
// gives "label []", ": b⏎c" gives "[b⏎c]" (the label was typed empty).
// Nothing: blank texts, texts holding CR, NUL or a lone surrogate (pass outside
// text through withoutControls() first), text after the closing "]" of a bracket
// comment (it belongs to neither part: "a [b] c", "Phone [home]: 555"), a label
// over several lines, a multi-line content with an inner line ending in "]"
// ("x]⏎y"), and "[" alone.
std::optional<QString> storable(const QString &text);

// The node text for a text the user typed as a whole node text, whichever
// way it was typed (the node dialogs, the tree's in-place editor): control
// characters dropped, blanks trimmed from both ends (as a new node and the
// reader trim), then storable(). Nothing for a blank text or one no form
// keeps. So "x: " gives "x:", as the file would give it back anyway.
std::optional<QString> nodeText(const QString &text);

// Why nodeText() keeps no form of a text, for the message that tells the
// user what would become of the lines after the node.
enum class Refusal {
    None,             // kept in some form, or blank (nothing to store)
    TextAfterBracket, // "a [b] c", "Phone [home]: 555", "a [b]⏎c"
    LineEndsNode,     // a line ends the node early: "x]⏎y", "x⏎y [z]"
    OpenBracket,      // a "[" never closed, with no label to keep it: "["
    Unwritable        // a lone UTF-16 surrogate
};
Refusal refusalOf(const QString &text);

// What a typing field lets into a whole node text: control characters but
// line feed dropped, tabs as spaces. The node dialog filters every entry with
// it, the in-place editor the text it commits.
QString typedText(const QString &text);

// `text` without the characters below U+0020 other than tab and line feed.
QString withoutControls(const QString &text);

// True when `text` holds a character that withoutControls() removes.
bool hasControls(const QString &text);

// A node text whose label is `label` (trimmed) and whose content is `content`,
// that reads back: "label: content" when the content is one line, else
// "label [content]"; the other form when the first one does not keep both;
// std::nullopt when neither does (a label holding "[", ": " or a line feed,
// a content the bracket form cannot hold) or the trimmed label is empty.
std::optional<QString> labelled(const QString &label, const QString &content);

} // namespace NodeTextRule
