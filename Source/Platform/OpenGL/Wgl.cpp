/*
 * Provides the WGL calls on top of OSMesa, which renders into memory instead of a window. A window
 * first gets a pixel format, a context is created from it, and wglMakeCurrent binds the context to
 * a frame buffer of the window's client size; SwapBuffers then copies that frame to the window
 * through a bitmap. Formats, live contexts and test settings sit in one State behind a mutex,
 * while the current context and DC are kept per thread. The testing functions at the end set and
 * read that same State.
 */
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/Threads.h"
#include "Platform/User/DisplayHooks.h"
#include "Platform/OpenGL/WglTesting.h"
#include "Platform/OpenGL/WinGL.h"
#include "Platform/User/WinUser.h"

namespace {

// Frames larger than this a side are cut, as the window's backing bitmap is.
constexpr int kMaxSide = 4096;
constexpr GLint kDepthBits = 24;
constexpr GLint kStencilBits = 8;

// Owns the Mesa context and the pixels it draws into. Mesa keeps the address of the frame while
// the context is current, so a change of the frame's size must be followed by a new
// OSMesaMakeCurrent.
struct Context
{
    OSMesaContext mesa = nullptr;
    int pixelFormat = 0;
    std::vector<unsigned char> frame; // RGBA, bottom row first
    int width = 0;
    int height = 0;
    HWND window = nullptr;   // the window it last drew into
    DWORD currentThread = 0; // 0 while current on no thread
};

// The mutex guards every other field here and also the fields of the contexts in the set. It is
// not recursive, so the helpers that take a State expect the caller to hold it.
struct State
{
    std::mutex mutex;
    std::set<Context*> contexts;
    std::map<HWND, int> formats;
    int maxSamples = 0;
    bool contextCreationFails = false;
    unsigned choosePixelFormatCalls = 0;
    unsigned chooseARBCalls = 0;
    int lastSamples = -1;
};

State& S()
{
    static State* state = new State; // outlives every static that might delete a context at exit
    return *state;
}

// These two always change together. The context's own currentThread repeats the fact for other
// threads, which cannot see this variable.
thread_local Context* current = nullptr;
thread_local HDC currentDC = nullptr;

// Formats: 1 plain, then one per sample count that the extension offers (2, then 4).
int FormatCount(const State& s) { return 1 + (s.maxSamples >= 2 ? 1 : 0) + (s.maxSamples >= 4 ? 1 : 0); }
// The inverse of the numbering above: with maxSamples 4 the formats 1, 2 and 3 have 0, 2 and 4
// samples; with maxSamples 2 the count is 2, so format 3 is out of range.
int SamplesOf(int format) { return format == 2 ? 2 : format == 3 ? 4 : 0; }

// The result is the same for every format, since this descriptor has no field for samples, the
// only thing in which the formats differ.
void Describe(int format, PIXELFORMATDESCRIPTOR& pfd)
{
    std::memset(&pfd, 0, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cRedBits = pfd.cGreenBits = pfd.cBlueBits = pfd.cAlphaBits = 8;
    pfd.cRedShift = 0;
    pfd.cGreenShift = 8;
    pfd.cBlueShift = 16;
    pfd.cAlphaShift = 24;
    pfd.cDepthBits = kDepthBits;
    pfd.cStencilBits = kStencilBits;
    pfd.iLayerType = PFD_MAIN_PLANE;
    (void)format;
}

void ForgetDeadWindows(State& s)
{
    // erase returns the next valid iterator, which keeps the walk going after a removal.
    for (auto it = s.formats.begin(); it != s.formats.end();)
        it = IsWindow(it->first) ? std::next(it) : s.formats.erase(it);
}

// Returns 0 when no format is set. An entry whose window is gone is dropped on the way, so a dead
// window never reports a format.
int FormatOfWindow(State& s, HWND window)
{
    auto it = s.formats.find(window);
    if (it == s.formats.end())
        return 0;
    if (!IsWindow(window)) {
        s.formats.erase(it);
        return 0;
    }
    return it->second;
}

// The handle is only compared with the live set before use, so null or a deleted context's handle
// gives null without being read.
Context* Find(State& s, HGLRC handle)
{
    auto* context = reinterpret_cast<Context*>(handle);
    return s.contexts.count(context) ? context : nullptr;
}

// Lets go of the calling thread's context only. The caller holds the state mutex, because
// currentThread is read by other threads.
void ReleaseCurrent()
{
    if (!current)
        return;
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    current->currentThread = 0;
    current = nullptr;
    currentDC = nullptr;
}

BOOL WINAPI ChoosePixelFormatARB(HDC hdc, const int* attributes, const FLOAT* floatAttributes, UINT maxFormats,
                                 int* formats, UINT* count)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    ++s.chooseARBCalls;
    if (!hdc || !WindowFromDC(hdc) || !formats || !count)
        return FALSE;
    // The float list is zero-terminated too: an empty one is accepted, any entry in it makes the
    // call fail.
    if (floatAttributes && floatAttributes[0] != 0.0f)
        return FALSE;
    bool sampleBuffers = false;
    int samples = 0;
    s.lastSamples = 0;
    // The list holds pairs of name and value and ends at a zero name; a null list skips the loop
    // and leaves the defaults.
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        const int value = a[1];
        switch (a[0]) {
        case WGL_DRAW_TO_WINDOW_ARB:
        case WGL_SUPPORT_OPENGL_ARB:
        case WGL_DOUBLE_BUFFER_ARB:
            // Formats here all draw to a window, support OpenGL and are double buffered. Asking
            // for the opposite is a valid request without a match, so the call succeeds with a
            // count of 0.
            if (value == 0) {
                *count = 0;
                return TRUE;
            }
            break;
        case WGL_ACCELERATION_ARB:
            if (value != WGL_FULL_ACCELERATION_ARB && value != WGL_GENERIC_ACCELERATION_ARB &&
                value != WGL_NO_ACCELERATION_ARB)
                return FALSE;
            break;
        case WGL_COLOR_BITS_ARB:
        case WGL_ALPHA_BITS_ARB:
        case WGL_DEPTH_BITS_ARB:
        case WGL_STENCIL_BITS_ARB: {
            const int have = a[0] == WGL_COLOR_BITS_ARB   ? 32
                             : a[0] == WGL_ALPHA_BITS_ARB ? 8
                             : a[0] == WGL_DEPTH_BITS_ARB ? kDepthBits
                                                          : kStencilBits;
            // The values are minimums: 16 depth bits pass, while 32 exceed the 24 on offer and
            // give a count of 0.
            if (value > have) {
                *count = 0;
                return TRUE;
            }
            break;
        }
        case WGL_SAMPLE_BUFFERS_ARB:
            sampleBuffers = value != 0;
            break;
        case WGL_SAMPLES_ARB:
            samples = value;
            s.lastSamples = value;
            break;
        default:
            // An unknown attribute is an error, unlike a known one that cannot be met.
            return FALSE;
        }
    }
    UINT found = 0;
    for (int format = 1; format <= FormatCount(s) && found < maxFormats; ++format) {
        const int have = SamplesOf(format);
        // With maxSamples 4, a request for 2 samples yields formats 2 and 3, and one for 4 yields
        // only 3. Sample buffers without a count are treated as at least 1 sample. With neither,
        // only the plain format matches.
        if ((sampleBuffers || samples > 0) ? have >= std::max(samples, 1) : have == 0)
            formats[found++] = format;
    }
    *count = found;
    return TRUE;
}

} // namespace

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    ++s.choosePixelFormatCalls;
    if (!hdc || !WindowFromDC(hdc) || !ppfd || ppfd->nSize != sizeof(PIXELFORMATDESCRIPTOR))
        return 0;
    if (!(ppfd->dwFlags & PFD_SUPPORT_OPENGL) || ppfd->iPixelType != PFD_TYPE_RGBA)
        return 0;
    // The requested bit depths are not compared, and the answer is the plain format; multisampled
    // ones are offered only through ChoosePixelFormatARB.
    return 1;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND window = hdc ? WindowFromDC(hdc) : nullptr;
    if (!window || format < 1 || format > FormatCount(s))
        return FALSE;
    ForgetDeadWindows(s);
    const int set = FormatOfWindow(s, window);
    // A window's format can be set once. Setting the same one again succeeds, a different one is
    // refused.
    if (set != 0 && set != format)
        return FALSE;
    s.formats[window] = format;
    return TRUE;
}

int GetPixelFormat(HDC hdc)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND window = hdc ? WindowFromDC(hdc) : nullptr;
    return window ? FormatOfWindow(s, window) : 0;
}

int DescribePixelFormat(HDC hdc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR ppfd)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!hdc)
        return 0;
    const int count = FormatCount(s);
    // Without a descriptor the call only reports how many formats there are, and the format number
    // is not checked.
    if (ppfd) {
        if (format < 1 || format > count || bytes < sizeof(PIXELFORMATDESCRIPTOR))
            return 0;
        Describe(format, *ppfd);
    }
    return count;
}

HGLRC wglCreateContext(HDC hdc)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND window = hdc ? WindowFromDC(hdc) : nullptr;
    const int format = window ? FormatOfWindow(s, window) : 0;
    // A window without a format cannot have a context, so SetPixelFormat has to come first.
    if (format == 0 || s.contextCreationFails)
        return nullptr;
    OSMesaContext mesa = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, kStencilBits, 0, nullptr);
    if (!mesa)
        return nullptr;
    // The Context is made only after Mesa has succeeded, so the failure paths above leave nothing
    // to undo.
    auto* context = new Context;
    context->mesa = mesa;
    context->pixelFormat = format;
    s.contexts.insert(context);
    return reinterpret_cast<HGLRC>(context);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!hglrc) {
        ReleaseCurrent();
        return TRUE;
    }
    Context* context = Find(s, hglrc);
    HWND window = hdc ? WindowFromDC(hdc) : nullptr;
    if (!context || !window)
        return FALSE;
    const DWORD thread = GetCurrentThreadId();
    // A context may be current on one thread at a time; the same thread may bind it again, for
    // instance after a resize.
    if (context->currentThread != 0 && context->currentThread != thread)
        return FALSE;
    // The refusals up to here change nothing: the thread's previous context stays current.
    if (FormatOfWindow(s, window) != context->pixelFormat)
        return FALSE;
    RECT client{};
    GetClientRect(window, &client);
    // An empty client area still gives a 1 by 1 frame, so Mesa always gets a real buffer.
    const int width = std::clamp(static_cast<int>(client.right - client.left), 1, kMaxSide);
    const int height = std::clamp(static_cast<int>(client.bottom - client.top), 1, kMaxSide);
    // This is the one place where the frame takes the window's size. A new size starts from a
    // zeroed frame, while an unchanged one keeps the pixels drawn so far.
    if (width != context->width || height != context->height) {
        context->frame.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        context->width = width;
        context->height = height;
    }
    // The context that this thread held becomes free for other threads. It must be marked before
    // current is overwritten, as no other pointer to it is at hand here.
    if (current && current != context)
        current->currentThread = 0;
    if (!OSMesaMakeCurrent(context->mesa, context->frame.data(), GL_UNSIGNED_BYTE, width, height)) {
        // After a failed bind the thread is left with no current context at all, not with the
        // previous one.
        ReleaseCurrent();
        return FALSE;
    }
    context->window = window;
    context->currentThread = thread;
    current = context;
    currentDC = hdc;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    Context* context = Find(s, hglrc);
    if (!context)
        return FALSE;
    // The caller's own context is released first, so that Mesa does not destroy one still bound
    // here. A context current on another thread is refused, since only that thread can release it.
    if (context == current)
        ReleaseCurrent();
    else if (context->currentThread != 0)
        return FALSE;
    OSMesaDestroyContext(context->mesa);
    s.contexts.erase(context);
    delete context;
    return TRUE;
}

HGLRC wglGetCurrentContext() { return reinterpret_cast<HGLRC>(current); }

HDC wglGetCurrentDC() { return currentDC; }

PROC wglGetProcAddress(LPCSTR name)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The extension is visible only with a current context and a sample limit of at least 2, so a
    // caller needs a first, plain context to reach it.
    if (!current || !name || s.maxSamples < 2 || std::strcmp(name, "wglChoosePixelFormatARB") != 0)
        return nullptr;
    // Through the one function type that converts to every other without a warning.
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&ChoosePixelFormatARB));
}

BOOL SwapBuffers(HDC hdc)
{
    State& s = S();
    std::unique_lock lock(s.mutex);
    HWND window = hdc ? WindowFromDC(hdc) : nullptr;
    if (!window)
        return FALSE;
    Context* source = nullptr;
    // The calling thread's context wins if it last drew into this window. Otherwise the set is
    // searched, and if several contexts match, the last in set order is taken.
    if (current && current->window == window)
        source = current;
    else
        for (Context* c : s.contexts)
            if (c->window == window)
                source = c;
    if (!source || source->frame.empty())
        return FALSE;
    // Drawing must be complete before the frame is read. glFinish acts on the calling thread's
    // context, so it is of use only when that one is the source.
    if (source == current)
        glFinish();
    const int width = source->width;
    const int height = source->height;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 of the output is the top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return FALSE;
    }
    auto* out = static_cast<unsigned char*>(bits);
    for (int y = 0; y < height; ++y) {
        // The frame starts with its bottom row, so the rows are read in reverse: at height 600,
        // output row 0 comes from frame row 599.
        const unsigned char* in = source->frame.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        unsigned char* row = out + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // The bitmap wants blue, green, red, so red and blue change places: RGBA bytes 10, 20,
            // 30, 40 become 30, 20, 10, 255. The frame's alpha is dropped and the image is opaque.
            row[x * 4 + 0] = in[x * 4 + 2];
            row[x * 4 + 1] = in[x * 4 + 1];
            row[x * 4 + 2] = in[x * 4 + 0];
            row[x * 4 + 3] = 255;
        }
    }
    // From here on the pixels live in the bitmap and the frame is no longer read. Drawing without
    // the lock lets other threads go on, and a call back into this code from the drawing functions
    // does not deadlock.
    lock.unlock();
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const BOOL copied = BitBlt(hdc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    User::Internal::NotifyDamage(window, nullptr);
    // The bitmap is taken out of the DC before both are deleted, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return copied;
}

namespace Wgl::Testing {

void SetMultisampleSupport(int maxSamples)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Takes effect at once on the format count: 3 offers formats 1 and 2, and a negative value
    // counts as 0.
    s.maxSamples = std::max(0, maxSamples);
}

void SetContextCreationFails(bool fails)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.contextCreationFails = fails;
}

unsigned ChoosePixelFormatCallCount()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.choosePixelFormatCalls;
}

unsigned ChoosePixelFormatARBCallCount()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.chooseARBCalls;
}

// Gives -1 before the first request that gets past the argument checks, and 0 when that request
// named no sample count.
int LastRequestedSamples()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.lastSamples;
}

// Clears only what the calls have recorded; the sample limit and the creation failure switch stay
// as set.
void ResetCounters()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.choosePixelFormatCalls = 0;
    s.chooseARBCalls = 0;
    s.lastSamples = -1;
}

// Counts contexts created and not yet deleted, whether current or not, so a test can check that
// each one was deleted.
std::size_t LiveContextCount()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.contexts.size();
}

} // namespace Wgl::Testing
