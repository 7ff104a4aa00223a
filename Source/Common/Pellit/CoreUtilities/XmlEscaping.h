#pragma once

namespace Pellit::CoreUtilities {

// A new escaped copy (release with delete[]): & < > " ' as named entities, other bytes below 32 as
// "&#x%02X;". A well-formed hexadecimal reference already in the text is kept as it is. The result is
// always well-formed XML text. Null gives an empty text.
char* EscapeXmlText(const char* text);
// A new unescaped copy (release with delete[]): numeric references (hexadecimal or decimal, low 8 bits)
// and the five named entities. Anything that is not a complete reference, or that would decode to a
// NUL byte, is copied unchanged, so no part of the text is ever lost. Null gives an empty text.
char* UnescapeXmlText(const char* text);

} // namespace Pellit::CoreUtilities
