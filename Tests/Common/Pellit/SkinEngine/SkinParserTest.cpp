/*
 * Checks the XML parser for skins: how elements reach their handlers, how texts are converted,
 * what is reported on bad input, and how nesting, entities, locale and defines are treated. The
 * tests register handlers that append to the recorder's trace, parse a text or a file, and compare
 * the trace and the log with exact lists. The returned result, the trace and the log are checked
 * separately, because a parse can fail and still have run handlers.
 */
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <locale.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

using Attributes = const Containers::IConstNamedAttributes&;

// Handlers that write what they see into one trace.
struct Recorder
{
    std::vector<std::string> trace;
    // What OnOpen returns; set to false, it plays a handler that fails.
    bool openResult = true;

    // Writes "open" alone when the attribute is missing, so a missing value differs in the trace
    // from an empty one.
    bool OnOpen(Attributes a)
    {
        const char* v = a.GetValue("v");
        trace.push_back(std::string("open") + (v != nullptr ? std::string(" v=") + v : ""));
        return openResult;
    }
    bool OnOther(Attributes)
    {
        trace.push_back("other");
        return true;
    }
    bool OnClose()
    {
        trace.push_back("close");
        return true;
    }
    // Parses a sub-document with its own parser, as a sub-skin does, in the middle of the outer parse.
    bool OnNested(Attributes)
    {
        // The inner parser gets its own log, so its messages don't mix with those the test
        // compares.
        CoreUtilities::CMemMessageLog nestedLog;
        CSkinParser nested(&nestedLog);
        // Neither tag has a handler, so each logs one skip message, which makes two records.
        const bool ok = nested.ParseBuffer("<SUB><X/></SUB>") && nestedLog.GetRecordCount() == 2;
        trace.push_back(ok ? "nested" : "nested failed");
        // Looks at the locale again after the inner parse, while the outer one is still running.
        // One call of this handler therefore leaves two entries in the trace.
        return OnLocale(Containers::CNamedAttributes());
    }
    bool OnLocale(Attributes)
    {
        // A null argument asks for the thread's current locale without changing it.
        trace.push_back(uselocale(nullptr) == Core::GetCLocale() ? "C" : "other");
        return true;
    }
};

class SkinParserTest : public ::testing::Test
{
protected:
    // Wraps a recorder method in a new command. The tests hand it to the parser and never delete
    // it themselves.
    OpenHandler* Open(bool (Recorder::*m)(Attributes))
    {
        return new Core::TArgReturnCommand<Recorder, bool, Attributes>(&recorder, m);
    }
    CloseHandler* Close() { return new Core::TReturnCommand<Recorder, bool>(&recorder, &Recorder::OnClose); }

    // Puts the level in front of each text, as in "Info: ...", so one comparison covers both.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            out.push_back(std::string(CoreUtilities::CMemMessageLog::GetLevelName(log.GetRecord(i).level)) + ": " +
                          log.GetRecord(i).text.c_str());
        return out;
    }

    // Declared before the parser, which is given its address: members are built in this order and
    // destroyed in the reverse one, so the log outlives the parser.
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser{&log};
    Recorder recorder;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(SkinParserTest, DispatchesOpensAndClosesToTheRegisteredHandlers)
{
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));
    ASSERT_TRUE(parser.RegisterCloseHandler("A", Close()));
    ASSERT_TRUE(parser.RegisterOpenHandler("B", Open(&Recorder::OnOther))); // open only: closes silently
    EXPECT_TRUE(parser.ParseBuffer("<ROOT><A v='1'>text<B/></A><A v='2'/></ROOT>"));
    // The close of the first element comes after its child "B", so the order follows the nesting.
    // The plain text inside leaves no entry.
    EXPECT_EQ(recorder.trace, (Lines{"open v=1", "other", "close", "open v=2", "close"}));
    // "B" has an open handler and so counts as known; the root has none and is reported, but that
    // doesn't fail the parse.
    EXPECT_EQ(Messages(), (Lines{"Info: Skipping 'ROOT': unknown tag"}));
}

TEST_F(SkinParserTest, TextsReachTheHandlersInTheAnsiCodePage)
{
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));
    // UTF-8 in the document, as written and as character references; a snowman and an emoji have no
    // place in the code page.
    EXPECT_TRUE(parser.ParseBuffer("<A v='\xC2\xB1\xC3\xA9\xC2\xB5 \xE2\x98\x83\xF0\x9F\x98\x80 &#177;&#x20AC;'/>"));
    // The two bytes C2 B1 become the single byte B1, and the euro sign becomes 80, its place in
    // Windows-1252. Each character without a place becomes one question mark, however many bytes
    // it had, so the snowman and the emoji give two.
    EXPECT_EQ(recorder.trace, (Lines{"open v=\xB1\xE9\xB5 ?? \xB1\x80"}));
}

TEST_F(SkinParserTest, TheLastRegistrationWinsAndRemovedHandlersAreGone)
{
    // A handler can't be registered without a tag name.
    EXPECT_FALSE(parser.RegisterOpenHandler(nullptr, Open(&Recorder::OnOpen)));
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));
    // Replaces the handler registered just before for the same tag, which the trace shows by
    // "other" in place of "open".
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOther)));
    ASSERT_TRUE(parser.RegisterOpenHandler("C", Open(&Recorder::OnOpen)));
    parser.RemoveOpenHandler("C");
    // Removing a null name is harmless.
    parser.RemoveOpenHandler(nullptr);
    EXPECT_TRUE(parser.ParseBuffer("<A><C/></A>"));
    EXPECT_EQ(recorder.trace, (Lines{"other"}));
    // A tag whose handler was removed is reported like one that never had any.
    EXPECT_EQ(Messages(), (Lines{"Info: Skipping 'C': unknown tag"}));

    // Drops the handlers that are left, so the same tag now leaves no trace.
    parser.Reset();
    recorder.trace.clear();
    EXPECT_TRUE(parser.ParseBuffer("<A/>"));
    EXPECT_TRUE(recorder.trace.empty());
}

TEST_F(SkinParserTest, ChecksTheRootAndGoesOnAfterAFailure)
{
    parser.SetRootElementName("MODEL");
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));
    // A second "MODEL" inside the root is an error, yet the "A" after it still reaches its
    // handler. The failure shows in the result without ending the parse.
    EXPECT_FALSE(parser.ParseBuffer("<MODEL><MODEL/><A v='after'/></MODEL>"));
    EXPECT_EQ(recorder.trace, (Lines{"open v=after"}));
    EXPECT_EQ(Messages(), (Lines{"Info: Skipping 'MODEL': unknown tag",
                                 "Error: Invalid file: 'MODEL' is reserved for root element"}));

    log.Clear();
    EXPECT_FALSE(parser.ParseBuffer("<SKIN/>"));
    // With the wrong root the error stands alone, without a skip message for that tag.
    EXPECT_EQ(Messages(), (Lines{"Error: Invalid file: root element must be 'MODEL'"}));

    // A handler's false fails the parse, and later elements are still handled.
    log.Clear();
    recorder.trace.clear();
    recorder.openResult = false;
    EXPECT_FALSE(parser.ParseBuffer("<MODEL><A v='1'/><A v='2'/></MODEL>"));
    EXPECT_EQ(recorder.trace, (Lines{"open v=1", "open v=2"}));
}

TEST_F(SkinParserTest, ReportsMalformedXmlWithItsLineAndFailsOnANullText)
{
    EXPECT_FALSE(parser.ParseBuffer("<A>\n<B>\n</A>"));
    const Lines messages = Messages();
    // Two skip messages, for "A" and "B", come before the error.
    ASSERT_EQ(messages.size(), 3u);
    // Finding the prefix at position 0 means the message starts with it. The words that follow are
    // left unchecked.
    EXPECT_EQ(messages[2].rfind("Error: Fatal error line 3: ", 0), 0u) << messages[2];
    // The brackets hold the file name, which is empty when a buffer is parsed.
    EXPECT_EQ(messages[2].substr(messages[2].size() - 3), " ()") << messages[2];

    log.Clear();
    // A null text fails without writing any message.
    EXPECT_FALSE(parser.ParseBuffer(nullptr));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinParserTest, AFileNestedDeeperThanTheBoundEndsThereWithItsLine)
{
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));
    auto nested = [](int levels) {
        std::string text = "<R>\n";
        for (int i = 1; i < levels; ++i)
            text += "<A>";
        for (int i = 1; i < levels; ++i)
            text += "</A>";
        return text + "</R>";
    };
    // A depth equal to the bound is still accepted. With 1024 levels, one is the root and 1023
    // reach the handler.
    EXPECT_TRUE(parser.ParseBuffer(nested(CSkinParser::MaxNesting).c_str()));
    EXPECT_EQ(recorder.trace.size(), size_t{CSkinParser::MaxNesting} - 1);

    recorder.trace.clear();
    log.Clear();
    EXPECT_FALSE(parser.ParseBuffer(nested(200000).c_str()));
    EXPECT_EQ(recorder.trace.size(), size_t{CSkinParser::MaxNesting} - 1);
    EXPECT_EQ(Messages(),
              (Lines{"Info: Skipping 'R': unknown tag", "Error: line 2: elements nest more than 1024 levels deep ()"}));

    // The next parse starts at the top again.
    recorder.trace.clear();
    EXPECT_TRUE(parser.ParseBuffer("<R><A/></R>"));
    EXPECT_EQ(recorder.trace, (Lines{"open"}));
}

TEST_F(SkinParserTest, RefusesExternalDtdsAndEntitiesAndBoundsExpansion)
{
    const char* secret = "skin-parser-secret.txt";
    // The temporary stream closes at the end of this statement, so the file exists with its
    // content when the parser meets its name. The messages below therefore come from a refusal,
    // not from a missing file.
    std::ofstream(secret) << "SECRET";
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));

    const std::string external =
        std::string("<?xml version='1.0'?>\n<!DOCTYPE A [<!ENTITY e SYSTEM '") + secret + "'>]>\n<A v='1'>&e;</A>";
    EXPECT_FALSE(parser.ParseBuffer(external.c_str()));
    // The element opens before its content is read, so its handler runs and only then does the
    // reference to the entity fail.
    EXPECT_EQ(recorder.trace, (Lines{"open v=1"}));
    Lines messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], std::string("Error: line 3: external entity '") + secret + "' refused ()");

    log.Clear();
    recorder.trace.clear();
    const std::string dtd = std::string("<?xml version='1.0'?>\n<!DOCTYPE A SYSTEM '") + secret + "'>\n<A v='x'/>";
    EXPECT_FALSE(parser.ParseBuffer(dtd.c_str()));
    messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], std::string("Error: line 2: external DTD '") + secret + "' refused ()");

    log.Clear();
    // Each entity repeats the one before it ten times: "a0" has 10 characters, "a1" has 100, and
    // "a9" would grow to 10 to the power of 10.
    std::string bomb = "<?xml version='1.0'?>\n<!DOCTYPE A [<!ENTITY a0 'xxxxxxxxxx'>";
    for (int i = 1; i < 10; ++i)
        bomb += "<!ENTITY a" + std::to_string(i) + " '" + std::string() + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k)
                s += "&a" + std::to_string(i - 1) + ";";
            return s;
        }() + "'>";
    bomb += "]>\n<A v='&a9;'/>";
    // Just the failure and the presence of a message are checked, not the wording.
    EXPECT_FALSE(parser.ParseBuffer(bomb.c_str()));
    EXPECT_FALSE(Messages().empty());
    std::remove(secret);
}

TEST_F(SkinParserTest, ParsesInTheCLocaleOfItsOwnThreadAndRestoresIt)
{
    ASSERT_TRUE(parser.RegisterOpenHandler("N", Open(&Recorder::OnLocale)));
    // A locale installed for this thread alone, so a parser that put back the global locale
    // instead of the thread's would be noticed.
    locale_t own = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(own, nullptr);
    // Installs the new locale and returns the one in use before.
    const locale_t before = uselocale(own);
    EXPECT_TRUE(parser.ParseBuffer("<N/>"));
    EXPECT_EQ(uselocale(nullptr), own);
    // The thread has to leave this locale before it is freed, as freeing one in use is undefined.
    uselocale(before);
    freelocale(own);
    EXPECT_EQ(recorder.trace, (Lines{"C"}));
}

TEST_F(SkinParserTest, ANestedParseLeavesTheOuterParseItsEngineAndLocale)
{
    ASSERT_TRUE(parser.RegisterOpenHandler("N", Open(&Recorder::OnNested)));
    ASSERT_TRUE(parser.RegisterOpenHandler("L", Open(&Recorder::OnLocale)));
    const locale_t before = uselocale(nullptr);
    // Two inner parses run before "L" is reached, so its entry shows that the outer parse still
    // has its handlers and its locale after both.
    EXPECT_TRUE(parser.ParseBuffer("<R><N/><N/><L/></R>"));
    EXPECT_EQ(uselocale(nullptr), before);
    // Each "N" gives "nested" and "C", and "L" adds the last "C".
    EXPECT_EQ(recorder.trace, (Lines{"nested", "C", "nested", "C", "C"}));
}

TEST_F(SkinParserTest, ParseFileReportsAMissingFileAndNamesFilesRelativeToTheRootFolder)
{
    EXPECT_FALSE(parser.ParseFile("/nonexistent-folder/skin.xml"));
    EXPECT_EQ(Messages(), (Lines{"Error: /nonexistent-folder/skin.xml: file does not exist"}));

    log.Clear();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skin-parser-test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.xml") << "<A>\n</B>";
    EXPECT_FALSE(parser.ParseFile((dir / "bad.xml").c_str()));
    const Lines messages = Messages();
    // The skip message for "A" comes first, then the error.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("Error: Fatal error line 2: ", 0), 0u) << messages[1];
    // The file is named without its folder. With the space and the brackets that makes 10
    // characters.
    EXPECT_EQ(messages[1].substr(messages[1].size() - 10), " (bad.xml)") << messages[1];
    std::filesystem::remove_all(dir);
}

TEST_F(SkinParserTest, SubstitutesDefinesInOnePassForOneParseOnly)
{
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));
    parser.SetDefine("A", "1");
    parser.SetDefine("B", "2");
    // The value looks like a define itself. Because the replaced text isn't scanned again, it
    // comes out as "$A$" and not as "1".
    parser.SetDefine("C", "$A$");
    parser.SetDefine("", "ignored");
    // A dollar sign can close one name and open the next, so "$A$B$" gives 12 just as "$A$$B$"
    // does. Unknown names and a single dollar sign stay as written, and the two system names are
    // replaced without having been set here.
    EXPECT_TRUE(parser.ParseBuffer("<R><A v='$A$B$'/><A v='$A$$B$'/><A v='$X$'/><A v='5$'/><A v='$C$'/>"
                                   "<A v='x$A$y$X$$B$'/><A v='$_SYSTEM_TYPE_$ $_PROCESSOR_ARCHITECTURE_$'/></R>"));
    EXPECT_EQ(recorder.trace, (Lines{"open v=12", "open v=12", "open v=$X$", "open v=5$", "open v=$A$",
                                     "open v=x1y$X$2", "open v=Windows x64"}));

    recorder.trace.clear();
    // The defines lasted for one parse, so the same name now stays as it is.
    EXPECT_TRUE(parser.ParseBuffer("<A v='$A$'/>"));
    EXPECT_EQ(recorder.trace, (Lines{"open v=$A$"}));
}

TEST_F(SkinParserTest, ParseFileSetsTheFileDefinesWhileTheFileIsParsed)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skin-parser-defines-test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "skin.xml") << "<A v='$_FILE_$|$_DIR_$'/>";
    ASSERT_TRUE(parser.RegisterOpenHandler("A", Open(&Recorder::OnOpen)));
    EXPECT_TRUE(parser.ParseFile((dir / "skin.xml").c_str()));
    // The file define holds the full path, and the folder define ends with a slash.
    EXPECT_EQ(recorder.trace, (Lines{"open v=" + (dir / "skin.xml").string() + "|" + dir.string() + "/"}));
    // Both are gone once the file has been parsed.
    EXPECT_EQ(parser.GetDefines().GetValue("_FILE_"), nullptr);
    std::filesystem::remove_all(dir);
}
