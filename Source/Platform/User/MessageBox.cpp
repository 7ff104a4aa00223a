#include "Platform/User/DialogTesting.h"
#include "Platform/User/ModalUi.h"

#include <mutex>

namespace {

struct MessageBoxState
{
    std::mutex mutex;
    std::function<int(const User::Testing::MessageBoxCall&)> script;
    std::vector<User::Testing::MessageBoxCall> calls;
    std::vector<UINT> beeps;
};

MessageBoxState& Boxes()
{
    static MessageBoxState state;
    return state;
}

// The buttons of each button set, in the order the box shows them.
const std::vector<int>* ButtonSet(UINT type)
{
    static const std::vector<int> sets[] = {
        {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE},       {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
    };
    const UINT set = type & MB_TYPEMASK;
    return set < std::size(sets) ? &sets[set] : nullptr;
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::vector<int>* buttons = ButtonSet(type);
    if (!buttons || (owner && !IsWindow(owner)))
        return 0;
    const std::size_t defIndex = (type & MB_DEFMASK) >> 8;
    const int defaultButton = defIndex < buttons->size() ? (*buttons)[defIndex] : buttons->front();
    User::Testing::MessageBoxCall call{owner, text ? text : "", caption ? caption : "Error", type};
    std::function<int(const User::Testing::MessageBoxCall&)> script;
    {
        MessageBoxState& s = Boxes();
        std::lock_guard lock(s.mutex);
        s.calls.push_back(call);
        script = s.script;
    }
    if (!script) {
        // A user answers where one can; headless runs never wait on a box nobody sees.
        const User::Internal::ModalUiHooks hooks = User::Internal::GetModalUiHooks();
        if (hooks.messageBox && User::Internal::RealModalUi()) {
            const int answer = hooks.messageBox(owner, call.text.c_str(), call.caption.c_str(), type);
            for (int b : *buttons)
                if (b == answer)
                    return answer;
        }
        return defaultButton;
    }
    const int answer = script(call); // without the lock: a script may show another box
    for (int b : *buttons)
        if (b == answer)
            return answer;
    return defaultButton;
}

BOOL MessageBeep(UINT type)
{
    MessageBoxState& s = Boxes();
    std::lock_guard lock(s.mutex);
    s.beeps.push_back(type);
    return TRUE;
}

namespace User::Testing {

void SetMessageBoxScript(std::function<int(const MessageBoxCall&)> script)
{
    MessageBoxState& s = Boxes();
    std::lock_guard lock(s.mutex);
    s.script = std::move(script);
}

std::vector<MessageBoxCall> MessageBoxCalls()
{
    MessageBoxState& s = Boxes();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

std::vector<UINT> MessageBeeps()
{
    MessageBoxState& s = Boxes();
    std::lock_guard lock(s.mutex);
    return s.beeps;
}

void ResetDialogs()
{
    {
        MessageBoxState& s = Boxes();
        std::lock_guard lock(s.mutex);
        s.script = nullptr;
        s.calls.clear();
        s.beeps.clear();
    }
    SetDialogCreatedHook(nullptr);
}

} // namespace User::Testing
