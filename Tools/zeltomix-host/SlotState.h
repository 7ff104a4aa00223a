#pragma once
// The text side of the module's band slots: slot addresses as the command line gives them, and the slot
// records of a saved module state, read and replaced as text. Main thread only.

#include <string>
#include <vector>

#include "Platform/Win32/WinTypes.h"

namespace ZeltomixHost {

// A slot by band (0-based) and slot within the band (0-based), as "B3:2" names band 3, slot 2.
struct CSlotAddress
{
    int band = 0, slot = 0;
    std::string Name() const; // "B3:2"
    bool operator==(const CSlotAddress& o) const { return band == o.band && slot == o.slot; }
};
constexpr int kSlotBands = 7;
constexpr int kSlotsPerBand = 4;

// A whole decimal number within low..high, nothing else in the text.
bool ParseIndex(const std::string& text, int low, int high, int& value);

// "--slot BAND:N=PATH" and "--slot-set BAND:N:PARAM=VALUE"; BAND is 1..7 or B1..B7, N is 1..4.
bool ParseSlotAddress(const std::string& text, CSlotAddress& address, std::string& error);
bool ParseSlotChoice(const std::string& text, CSlotAddress& address, std::string& path, std::string& error);
bool ParseSlotSetting(const std::string& text, CSlotAddress& address, std::string& param, std::string& value,
                      std::string& error);

// The text of a saved module state (persistence header, length, XML, NUL) with its slot records.
class CSlotState
{
public:
    bool Parse(const std::vector<BYTE>& bytes, std::string& error);
    std::vector<BYTE> Bytes() const;
    // The custom properties the state holds; a module of this project keeps four per band.
    int SlotCount() const;
    // The record of a slot ("" when the state has none).
    std::string Record(const CSlotAddress& a) const;
    bool Replace(const CSlotAddress& a, const std::string& element, std::string& error);

private:
    bool Find(const CSlotAddress& a, size_t& begin, size_t& end) const;

    std::vector<BYTE> m_header;
    std::string m_text;
};

} // namespace ZeltomixHost
