/*
 * Answers two queries, the work area and the non-client metrics, from GetSystemMetrics and the
 * stock GUI font, and refuses other actions. The metrics are built in a local structure and copied
 * out as the last step, so a refused call leaves the caller's structure as it was.
 */
#include "Platform/User/SystemParameters.h"

#include <cstring>

BOOL SystemParametersInfoA(UINT action, UINT parameter, PVOID value, UINT)
{
    if (!value)
        return FALSE;
    if (action == SPI_GETWORKAREA) {
        *static_cast<RECT*>(value) = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    if (action != SPI_GETNONCLIENTMETRICS)
        return FALSE;
    auto* metrics = static_cast<NONCLIENTMETRICSA*>(value);
    // The caller tells by cbSize which form it allocated. The same number bounds the final copy,
    // so a 340-byte structure is not written past its end.
    const UINT size = metrics->cbSize;
    if ((size != NONCLIENTMETRICSA_V1_SIZE && size != sizeof(NONCLIENTMETRICSA)) ||
        (parameter != 0 && parameter != size))
        return FALSE;
    LOGFONTA font{};
    if (!GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font))
        return FALSE;
    NONCLIENTMETRICSA filled{};
    filled.cbSize = size;
    filled.iBorderWidth = 1;
    filled.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    filled.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    filled.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    filled.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    filled.lfCaptionFont = font;
    filled.iSmCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    filled.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    filled.lfSmCaptionFont = font;
    filled.iMenuWidth = GetSystemMetrics(SM_CXSIZE);
    filled.iMenuHeight = GetSystemMetrics(SM_CYMENU);
    filled.lfMenuFont = font;
    filled.lfStatusFont = font;
    filled.lfMessageFont = font;
    std::memcpy(metrics, &filled, size); // the older form ends before iPaddedBorderWidth
    return TRUE;
}
