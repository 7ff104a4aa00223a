/*
 * Explains a refused state by testing its bytes from the outside in: presence, place of the XML
 * text, stored length, root element, product name. DescribeStateFault returns at the first test
 * that fails, and each later test relies on the earlier ones having passed. The module's own fresh
 * state serves as the yardstick for header size, root and product; an empty result means that no
 * test found a fault.
 */
#include "StateText.h"

#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <cstdint>
#include <cstring>
#include <tuple>

namespace ZeltomixHost {

namespace {

constexpr size_t kNone = std::string::npos;

// Where the XML text begins: after the header and the 4-byte length.
size_t TextStart(const std::vector<BYTE>& bytes)
{
    // The search runs over a string built from the whole range, so zero bytes in the header do not
    // end it early.
    static const char kMark[] = "<?xml";
    const std::string all(bytes.begin(), bytes.end());
    return all.find(kMark);
}

struct CStateText
{
    std::string root, product;
};

// The root element and its product name; false when the text is not XML.
bool ReadText(const std::vector<BYTE>& bytes, size_t at, size_t length, CStateText& out)
{
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + length)));
    if (const size_t nul = text.find('\0'); nul != kNone)
        text.resize(nul);
    Pellit::Serialization::CXmlDataObject document("Preset");
    if (!document.Parse(text.c_str(), text.size()) || document.GetRootName() == nullptr)
        return false;
    out.root = document.GetRootName();
    char* product = nullptr;
    if (document.ReadString("product", &product) && product != nullptr)
        out.product = product;
    // ReadString's text is copied into out.product first, because the pointer must not be used
    // after this release.
    Pellit::Serialization::ReleaseString(product);
    return true;
}

} // namespace

std::string DescribeStateFault(const std::vector<BYTE>& state, const std::vector<BYTE>& own)
{
    if (state.empty())
        return "the state file is empty";
    const size_t ownAt = TextStart(own);
    const size_t at = TextStart(state);
    // Without four bytes before the text there is no length to read, and at - 4 below would wrap
    // around.
    if (at != kNone && at < 4)
        return "it is not a state a host saved (a preset file is not one)";
    if (at == kNone) {
        // With a 40-byte header in own, a 25-byte state without XML is reported as cut at byte 25.
        if (ownAt != kNone && state.size() < ownAt)
            return "it is cut short at byte " + std::to_string(state.size()) + ", inside the " + std::to_string(ownAt) +
                   " bytes of the header";
        return "it holds no XML text";
    }
    uint32_t length = 0;
    // The length is little-endian: bytes 10 02 00 00 (hex) give 0x210, or 528.
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(state[at - 4 + static_cast<size_t>(i)]) << (8 * i);
    // Subtracting from the size cannot overflow, since at lies inside the state. With the text at
    // 40, a length of 500 and 300 bytes in all, 260 < 500, so the message says byte 300 of 540.
    if (state.size() - at < length)
        return "it is cut short at byte " + std::to_string(state.size()) + " of the " + std::to_string(at + length) +
               " its header announces";
    CStateText theirs, mine;
    if (!ReadText(state, at, length, theirs))
        return "its text is not XML";
    // Without a readable own state there is nothing to compare with, so no fault is claimed.
    if (ownAt == kNone || ownAt < 4 || !ReadText(own, ownAt, own.size() - ownAt, mine))
        return {};
    if (theirs.root != mine.root)
        return "its root element is <" + theirs.root + ">, not <" + mine.root + ">";
    if (!mine.product.empty() && theirs.product != mine.product) {
        // The other build's product, named as the user knows the modules.
        for (const auto& [build, mark, other] :
             {std::tuple{"stereo", "(Mono)", "(Stereo)"}, std::tuple{"mono", "(Stereo)", "(Mono)"}}) {
            // For the module "X (Mono)", a state naming "X (Stereo)" matches the first tuple and
            // is said to belong to the stereo build.
            const size_t at = mine.product.rfind(mark);
            if (at != kNone && theirs.product == mine.product.substr(0, at) + other)
                return std::string("the state belongs to the ") + build + " build";
        }
        return theirs.product.empty()
                   ? "it names no product; the module is '" + mine.product + "'"
                   : "it names the product '" + theirs.product + "'; the module is '" + mine.product + "'";
    }
    return {};
}

} // namespace ZeltomixHost
