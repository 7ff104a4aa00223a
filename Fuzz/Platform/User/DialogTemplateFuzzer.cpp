// In-memory dialog templates of a given size: the dialog is created from what parses and destroyed again.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/User/WinDialog.h"
#include "Platform/User/WinUser.h"
#include "Support/FuzzEnvironment.h"

ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {
INT_PTR CALLBACK Procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Templates start on a 4-byte boundary, as resources do.
    std::vector<uint32_t> aligned((size + 3) / 4 + 1);
    std::memcpy(aligned.data(), data, size);
    const auto* dialogTemplate = reinterpret_cast<LPCDLGTEMPLATEA>(aligned.data());
    HWND dialog = ZMCreateDialogIndirectParamSizedA(nullptr, dialogTemplate, size, nullptr, Procedure, 0);
    if (dialog)
        DestroyWindow(dialog);
    return 0;
}
