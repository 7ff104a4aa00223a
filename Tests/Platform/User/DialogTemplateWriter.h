/*
 * Builds a template in one growing byte vector: the constructor writes the header and its strings,
 * each Item call appends a control and raises the header's item count, and Get views the bytes as
 * a DLGTEMPLATE. Appending may move the vector's storage, so call Get after the last Item.
 */
#pragma once
// Writes in-memory dialog templates for the dialog tests: header, title, optional font, and items with
// class atoms and texts, each item on a 4-byte boundary.

#include "Platform/User/WinDialog.h"

#include <cstring>
#include <string>
#include <vector>

namespace UserTest {

class DialogTemplateWriter
{
public:
    explicit DialogTemplateWriter(DWORD style, short cx = 200, short cy = 100, const std::u16string& title = u"Dialog",
                                  WORD pointSize = 0, const std::u16string& face = u"")
    {
        DLGTEMPLATE t{style, 0, 0, 10, 10, cx, cy};
        Put(&t, sizeof t);
        Word(0); // menu
        Word(0); // class
        String(title);
        // Font fields belong in the template only with this style; otherwise a reader would take
        // them for the first item.
        if (style & DS_SETFONT) {
            Word(pointSize);
            String(face);
        }
    }
    DialogTemplateWriter& Item(WORD atom, const std::u16string& text, DWORD style, WORD id, short x = 5, short y = 5,
                               short cx = 50, short cy = 14)
    {
        // Pads with zeros to the next multiple of four: 30 bytes become 32.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        DLGITEMTEMPLATE it{style, 0, x, y, cx, cy, id};
        Put(&it, sizeof it);
        // 0xFFFF says that a class atom follows instead of a class name.
        Word(0xFFFF);
        Word(atom);
        String(text);
        Word(0); // no creation data
        WORD count;
        // The item count sits at byte 8, after the two DWORD styles.
        std::memcpy(&count, m_bytes.data() + 8, sizeof count);
        ++count;
        std::memcpy(m_bytes.data() + 8, &count, sizeof count);
        return *this;
    }
    void Word(WORD w) { Put(&w, sizeof w); }
    void String(const std::u16string& s)
    {
        for (char16_t c : s)
            Word(static_cast<WORD>(c));
        Word(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    void Put(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    std::vector<BYTE> m_bytes;
};

} // namespace UserTest
