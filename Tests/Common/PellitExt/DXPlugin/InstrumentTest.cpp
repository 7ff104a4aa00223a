/*
 * Drives an instrument created as "Default" through its COM calls and checks its answers about
 * banks, patches and the name lists it hands out. The fixture makes a fresh instrument for each
 * test and expects its own release to be the last one. A list that a test obtains carries a
 * reference, which the test gives back either directly or by trading it for the wider list
 * interface first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Common/PellitExt/DXPlugin/Instrument.h"
#include "Platform/COM/Com.h"

using namespace PellitExt::DXPlugin;

namespace {

struct InstrumentTest : ::testing::Test
{
    void SetUp() override { instrument = CInstrument::Create("Default"); }
    void TearDown() override { EXPECT_EQ(instrument->Release(), 0u); }
    // Trades one reference for another: the query adds one for the returned pointer and the
    // incoming one is released, so the caller goes on with the result alone and releases that
    // once.
    IMfxNameList2* Second(IMfxNameList* list)
    {
        void* p = nullptr;
        EXPECT_EQ(list->QueryInterface(IID_IMfxNameList2, &p), S_OK);
        list->Release();
        return static_cast<IMfxNameList2*>(p);
    }
    static std::string Name(IMfxNameList* list, int index)
    {
        // The filler shows that GetName writes even where there is no name: index 5 of the patch
        // list must turn it into an empty string.
        char buffer[64] = "junk";
        EXPECT_EQ(list->GetName(index, buffer, sizeof buffer), S_OK);
        return buffer;
    }
    static std::string Title(IMfxNameList* list, int length = 64)
    {
        char buffer[64] = {};
        EXPECT_EQ(list->GetTitle(buffer, length), S_OK);
        return buffer;
    }
    CInstrument* instrument = nullptr;
};

TEST_F(InstrumentTest, NameAndBanks)
{
    char name[8] = {};
    EXPECT_EQ(instrument->GetName(name, 7), E_POINTER) << "room for the name and its NUL is needed";
    EXPECT_EQ(instrument->GetName(name, 8), S_OK);
    EXPECT_STREQ(name, "Default");
    int* banks = nullptr;
    int count = 0;
    ASSERT_EQ(instrument->GetBankSelectArray(&banks, &count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(banks[0], 0);
    CoTaskMemFree(banks);
    EXPECT_EQ(instrument->IsDrumPatch(0, 0), S_FALSE);
    // 16383 is 128 * 128 - 1, the largest 14-bit bank number. The patch is found there although
    // the bank array above reports only bank 0.
    EXPECT_EQ(instrument->HasPatch(16383, 127), S_OK);
    EXPECT_EQ(instrument->HasPatch(16384, 0), E_INVALIDARG);
    EXPECT_EQ(instrument->IsDrumPatch(0, 128), E_INVALIDARG);
}

TEST_F(InstrumentTest, EveryBankHasTheThreePatches)
{
    for (int bank : {0, 5, 16383}) {
        IMfxNameList* list = nullptr;
        ASSERT_EQ(instrument->GetPatchNames(bank, &list), S_OK);
        EXPECT_EQ(Title(list), "Default Patches");
        EXPECT_EQ(Name(list, 0), "Sine");
        EXPECT_EQ(Name(list, 1), "Square");
        EXPECT_EQ(Name(list, 2), "Saw-Tooth");
        // An unnamed index inside the capacity of 128 is no error: the call succeeds with empty
        // text, while index 128 itself is refused.
        EXPECT_EQ(Name(list, 5), "");
        char buffer[8];
        EXPECT_EQ(list->GetName(128, buffer, 8), E_INVALIDARG);
        int capacity = 0;
        list->GetCount(&capacity);
        EXPECT_EQ(capacity, 128);
        list->Release();
    }
    IMfxNameList* list = nullptr;
    EXPECT_EQ(instrument->GetPatchNames(16384, &list), E_INVALIDARG);
    EXPECT_EQ(instrument->GetPatchNames(0, nullptr), E_POINTER);
}

TEST_F(InstrumentTest, NoteListsAreEmptyAndAnsweredWithSFalse)
{
    IMfxNameList* list = nullptr;
    ASSERT_EQ(instrument->GetNoteNames(1, 2, &list), S_FALSE);
    IMfxNameList2* second = Second(list);
    // Starts at a value no count can have, so the 0 below must have been written by the call.
    int names = -1;
    second->GetNameCount(&names);
    EXPECT_EQ(names, 0);
    EXPECT_EQ(Title(second), "Default Notes");
    second->Release();
}

TEST_F(InstrumentTest, ControllerListIteratesInIndexOrder)
{
    IMfxNameList* list = nullptr;
    ASSERT_EQ(instrument->GetControllerNames(&list), S_OK);
    IMfxNameList2* names = Second(list);
    int position = -1;
    ASSERT_EQ(names->GetFirstPosition(&position), S_OK);
    std::vector<std::pair<int, std::string>> seen;
    int index = 0;
    char buffer[32];
    while (names->GetNextName(&position, &index, buffer, sizeof buffer) == S_OK)
        seen.emplace_back(index, buffer);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{7, "Volume"}, {10, "Pan"}}));
    EXPECT_EQ(names->GetNextName(&position, &index, buffer, sizeof buffer), S_FALSE);
    EXPECT_EQ(names->LookupName(10, buffer, sizeof buffer), S_OK);
    EXPECT_STREQ(buffer, "Pan");
    EXPECT_EQ(names->LookupName(11, buffer, sizeof buffer), S_FALSE);
    EXPECT_EQ(names->GetNextName(nullptr, &index, buffer, sizeof buffer), E_POINTER);
    EXPECT_EQ(Title(names, 4), "Def") << "cut to the buffer with its NUL";
    names->Release();
}

TEST_F(InstrumentTest, RpnListsAreEmptyAndListsOutliveTheHostsReferences)
{
    IMfxNameList* rpn = nullptr;
    IMfxNameList* nrpn = nullptr;
    ASSERT_EQ(instrument->GetRpnNames(&rpn), S_OK);
    ASSERT_EQ(instrument->GetNrpnNames(&nrpn), S_OK);
    EXPECT_EQ(Title(rpn), "Default RPNs");
    EXPECT_EQ(Title(nrpn), "Default NRPNs");
    rpn->Release();
    nrpn->Release();
    IMfxNameList* again = nullptr;
    ASSERT_EQ(instrument->GetRpnNames(&again), S_OK);
    // The test has already given up its reference to this list, so the pointer serves only as an
    // address to compare.
    EXPECT_EQ(again, rpn) << "the instrument keeps its own reference";
    again->Release();
}

} // namespace
