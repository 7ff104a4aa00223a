/*
 * Reports the result of loading a skin in at most one message box, chosen by the most serious
 * level that is to be shown. ReportSkinLoadingMessages tries errors, then warnings, then
 * information, and returns after the first match. Compose builds the box's text from the log, with
 * LineWord deciding for each entry whether and how it is listed.
 */
#include "Common/Pellit/GUI/SkinLoadingReport.h"

#include <memory>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::GUI {

namespace {

using Level = Core::IMessageLog::Level;

// The skin's file name, or "the skin". Slashes count as separators too: paths may come in either form.
Core::CCharString SubjectOf(const char* path)
{
    System::CPath copy(path);
    copy.Normalize();
    // Takes ownership of the returned array and frees it with delete[] on return.
    const std::unique_ptr<char[]> name(copy.GetFileName());
    if (name == nullptr || name[0] == '\0')
        return Core::CCharString("the skin");
    return Core::CCharString(name.get());
}

// Which levels a box lists, and whether each line names its level.
struct SListed
{
    bool errors;
    bool warnings;
    bool info;
    bool levelWords;
};

// Returns null for an entry to leave out, and an empty string for one listed without its level. A
// level other than these three is left out.
const char* LineWord(uint32_t level, const SListed& listed)
{
    const bool shown = (level == Level::Error && listed.errors) || (level == Level::Warning && listed.warnings) ||
                       (level == Level::Info && listed.info);
    if (!shown)
        return nullptr;
    if (!listed.levelWords)
        return "";
    return level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "info: ";
}

// The heading, then one line per listed entry in log order. Skin texts are appended as they are, never
// used as a format.
Core::CCharString Compose(const CoreUtilities::CMemMessageLog& log, const char* heading,
                          const Core::CCharString& subject, const SListed& listed)
{
    // Headings end in a space, as the subject follows directly. A box may read "There were errors
    // while loading main.xml:" and then "- error: " with the entry's text on the next line.
    Core::CCharString text(heading);
    text.Append(subject);
    text.Append(":");
    for (int32_t i = 0; i < log.GetRecordCount(); ++i) {
        const CoreUtilities::CMemMessageLog::Record& record = log.GetRecord(i);
        const char* word = LineWord(record.level, listed);
        if (word == nullptr)
            continue;
        text.Append("\n- ");
        text.Append(word);
        text.Append(record.text);
    }
    return text;
}

} // namespace

void ReportSkinLoadingMessages(CoreUtilities::CMemMessageLog& log, HWND owner, bool showWarnings, bool showInfo,
                               const char* path)
{
    const Core::CCharString subject = SubjectOf(path);

    // Errors are reported whatever the two flags say; the flags just add further lines. With
    // showWarnings false, one error and two warnings give a box with a single line.
    if (log.CountLevel(Level::Error) > 0) {
        const Core::CCharString text =
            Compose(log, "There were errors while loading ", subject, SListed{true, showWarnings, showInfo, true});
        Win32::ShowErrorMessage(owner, text.c_str(), "PSML Loading Error");
        return;
    }

    // Warnings that are not to be shown do not stop here: the load then counts as successful
    // below, and the information box leaves them out.
    if (showWarnings && log.CountLevel(Level::Warning) > 0) {
        const Core::CCharString text =
            Compose(log, "There were warnings while loading ", subject, SListed{false, true, showInfo, true});
        Win32::ShowWarningMessage(owner, text.c_str(), "PSML Warning");
        return;
    }

    // Added before the text is composed, so that the box lists it as its last line. It goes into
    // the caller's log even when no box is shown, and once more with each further call that gets
    // this far.
    log.AddMessage(Level::Info, "Skin loading successful", 0);
    if (!showInfo)
        return;
    // Just one level is listed, so the lines do not name it.
    const Core::CCharString text =
        Compose(log, "Information logged while loading ", subject, SListed{false, false, true, false});
    Win32::ShowInfoMessage(owner, text.c_str(), "PSML Info");
}

} // namespace Pellit::GUI
