/*
 * Reads slot addresses and slot options from text and edits single slots inside a module's saved
 * state. CSlotState works on the state as text: Parse cuts it into header and XML, Record and
 * Replace reach one slot's element through Find, and Bytes puts the stream together again with a
 * new length. So Parse comes first and Bytes last. Addresses count from 1 in text but from 0 in
 * CSlotAddress.
 */
#include "SlotState.h"

#include <charconv>

namespace ZeltomixHost {

// The whole text must be the number: "3x", "+3", " 3" and an empty text are refused. A number
// outside the range returns false too, but has by then been stored in v.
bool ParseIndex(const std::string& s, int low, int high, int& v)
{
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return !s.empty() && r.ec == std::errc() && r.ptr == end && v >= low && v <= high;
}

std::string CSlotAddress::Name() const { return "B" + std::to_string(band + 1) + ":" + std::to_string(slot + 1); }

bool ParseSlotAddress(const std::string& text, CSlotAddress& a, std::string& error)
{
    const size_t colon = text.find(':');
    std::string band = text.substr(0, colon);
    if (!band.empty() && (band[0] == 'B' || band[0] == 'b'))
        band.erase(0, 1);
    int b = 0, n = 0;
    if (colon == std::string::npos || !ParseIndex(band, 1, kSlotBands, b) ||
        !ParseIndex(text.substr(colon + 1), 1, kSlotsPerBand, n)) {
        error = "a slot is BAND:N with BAND 1..7 (or B1..B7) and N 1..4, not '" + text + "'";
        return false;
    }
    // Written only after both parts are valid, so a refused text leaves `a` as it was. "b2:3"
    // gives band 1 and slot 2, which Name() turns back into "B2:3".
    a.band = b - 1;
    a.slot = n - 1;
    return true;
}

bool ParseSlotChoice(const std::string& text, CSlotAddress& a, std::string& path, std::string& error)
{
    // The first '=' separates, so the path may itself contain one.
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq + 1 == text.size()) {
        error = "--slot expects BAND:N=PATH, got '" + text + "'";
        return false;
    }
    path = text.substr(eq + 1);
    if (!ParseSlotAddress(text.substr(0, eq), a, error)) {
        error = "--slot '" + text + "': " + error;
        return false;
    }
    return true;
}

bool ParseSlotSetting(const std::string& text, CSlotAddress& a, std::string& param, std::string& value,
                      std::string& error)
{
    // BAND:N:PARAM=VALUE; the parameter's name may hold ':' and '=', the value never holds '='.
    const size_t first = text.find(':');
    // Passing npos on matters: npos + 1 is 0, and the search would start over at the beginning.
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    const size_t eq = text.rfind('=');
    // The name needs at least one character: in "1:2:a=5" the second ':' is at 3 and '=' at 5,
    // which passes, while "1:2:=5" has '=' at 4 and is refused. An empty value is allowed.
    if (second == std::string::npos || eq == std::string::npos || eq < second + 2) {
        error = "--slot-set expects BAND:N:PARAM=VALUE, got '" + text + "'";
        return false;
    }
    if (!ParseSlotAddress(text.substr(0, second), a, error)) {
        error = "--slot-set '" + text + "': " + error;
        return false;
    }
    param = text.substr(second + 1, eq - second - 1);
    value = text.substr(eq + 1);
    return true;
}

bool CSlotState::Parse(const std::vector<BYTE>& bytes, std::string& error)
{
    // The persistence header, a 4-byte length, the text and its NUL.
    const std::string all(bytes.begin(), bytes.end());
    const size_t at = all.find("<?xml");
    // The four bytes before the XML are its length, so the text cannot start earlier than 4. The
    // stored length is not read, as Bytes computes a new one.
    if (at == std::string::npos || at < 4 || bytes.empty() || bytes.back() != 0) {
        error = "the module's state holds no slots";
        return false;
    }
    m_header.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at - 4));
    m_text = all.substr(at, all.size() - at - 1);
    return true;
}

std::vector<BYTE> CSlotState::Bytes() const
{
    std::vector<BYTE> bytes = m_header;
    // Counts the NUL: a text of 1000 bytes gives 1001, stored as E9 03 00 00.
    const uint32_t length = static_cast<uint32_t>(m_text.size() + 1);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(length >> (8 * i)));
    bytes.insert(bytes.end(), m_text.begin(), m_text.end());
    bytes.push_back(0);
    return bytes;
}

// On success the element is the half-open range from begin to end, closing tag included. Slots are
// numbered through all bands: with four per band, B2:3 is 1 * 4 + 2, so obj6.
bool CSlotState::Find(const CSlotAddress& a, size_t& begin, size_t& end) const
{
    const std::string name = "obj" + std::to_string(a.band * kSlotsPerBand + a.slot);
    // The slots are the input custom properties, in that list only.
    const size_t list = m_text.find("<inputCustomProperties");
    if (list == std::string::npos)
        return false;
    for (begin = m_text.find("<" + name, list); begin != std::string::npos;
         begin = m_text.find("<" + name, begin + 1)) {
        // A search for "<obj1" also hits "<obj10"; the character after the name tells them apart.
        const char next = begin + 1 + name.size() < m_text.size() ? m_text[begin + 1 + name.size()] : '\0';
        if (next == ' ' || next == '>' || next == '/')
            break;
    }
    if (begin == std::string::npos)
        return false;
    const size_t tagEnd = m_text.find('>', begin);
    if (tagEnd == std::string::npos)
        return false;
    // A self-closing element has no closing tag to look for and ends at its own '>'.
    if (m_text[tagEnd - 1] == '/') {
        end = tagEnd + 1;
        return true;
    }
    const std::string close = "</" + name + ">";
    const size_t c = m_text.find(close, tagEnd);
    if (c == std::string::npos)
        return false;
    end = c + close.size();
    return true;
}

int CSlotState::SlotCount() const
{
    int n = 0;
    size_t b = 0, e = 0;
    // Stops at the first number that is missing, so slots after a gap are not counted.
    while (n < kSlotBands * kSlotsPerBand && Find({n / kSlotsPerBand, n % kSlotsPerBand}, b, e))
        ++n;
    return n;
}

std::string CSlotState::Record(const CSlotAddress& a) const
{
    size_t b = 0, e = 0;
    return Find(a, b, e) ? m_text.substr(b, e - b) : std::string();
}

bool CSlotState::Replace(const CSlotAddress& a, const std::string& element, std::string& error)
{
    size_t b = 0, e = 0;
    if (!Find(a, b, e)) {
        error = "the module has no slot " + a.Name();
        return false;
    }
    // The element goes in as given, without a check that it carries the slot's own name. Positions
    // are searched anew on each call, so a replacement of another length does not disturb later
    // ones.
    m_text.replace(b, e - b, element);
    return true;
}

} // namespace ZeltomixHost
