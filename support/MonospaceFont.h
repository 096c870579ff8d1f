#pragma once

#include <QFont>

// A font whose glyphs all have one advance, for text laid out in columns
// (the Template editor). Asked for in a way that holds on any machine: the
// system's fixed font with the monospace style hint first; when its glyphs
// differ in width there (a "monospace" that is not), the first family that
// the font database calls fixed-pitch, or whose name says "Mono", and whose
// glyphs really share one advance. What counts is the glyphs: a font such
// as Noto Sans Mono is monospaced although QFontInfo::fixedPitch() says no.
namespace MonospaceFont {

// The font in the given size, plain (not bold, not italic).
QFont create(int pointSize);

// True when narrow and wide glyphs ("i", "W", "m", ".", the space) have the
// same advance in the font.
bool isMonospaced(const QFont &font);

} // namespace MonospaceFont
