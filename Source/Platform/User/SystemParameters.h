#pragma once
// System-wide parameters the GUI reads: the non-client metrics with the system's message font.

#include "Platform/GDI/Gdi.h"
#include "Platform/User/WinUser.h"

struct NONCLIENTMETRICSA
{
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont;
    LOGFONTA lfMessageFont;
    int iPaddedBorderWidth;
};
// Without iPaddedBorderWidth, the size older callers give.
constexpr UINT NONCLIENTMETRICSA_V1_SIZE = 340;
static_assert(sizeof(NONCLIENTMETRICSA) == 344);

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;

// SPI_GETNONCLIENTMETRICS fills a NONCLIENTMETRICSA whose cbSize is 340 or 344 (the parameter size must be
// 0 or the same); SPI_GETWORKAREA a RECT with the screen. Anything else answers FALSE.
BOOL SystemParametersInfoA(UINT action, UINT parameter, PVOID value, UINT winIni);
