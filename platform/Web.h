#pragma once
// Web pages laid out and drawn by the desktop's web engine, an optional part of the build.
// A page is drawn into pictures the program shows as it shows its other pictures, so it
// can sit inside the game window as well as in a window of its own. The engine runs on
// the desktop toolkit (platform/Dialogs.h: Gui_Start), so a page needs a display.
#include <memory>
#include <string>

#include "platform/Image.h"

namespace platform {

// The build carries the web engine.
[[nodiscard]] bool Web_Built();
// Pages can be opened: the engine is built and not switched off (a display is still
// needed to open one).
[[nodiscard]] bool Web_Available();
// False makes the runner behave as one built without the engine (the tests use it to
// reach that behaviour in any build).
void Web_SetEnabled(bool enabled);

// True when `text` starts with a scheme ("https:", "file:", "about:"): an address
// rather than a file name. One letter before the colon is a drive ("C:\page.html").
[[nodiscard]] bool Web_IsAddress(const std::string& text);
// The address the engine is sent to: an address as it is, a file name (absolute, or
// relative to the working folder) as a "file://" address of its absolute path, with
// every byte outside the unreserved characters and "/" escaped. "" for an empty text.
std::string Web_AddressFor(const std::string& text);

class WebPage {
public:
    // Starts loading `address` (as Web_AddressFor makes it) into a page of the given size;
    // null when pages cannot be opened here (not available, no display, the toolkit or
    // the engine does not start).
    static std::unique_ptr<WebPage> Open(const std::string& address, int width, int height);
    virtual ~WebPage() = default;

    // The page is laid out again for this size; the next picture has it.
    virtual void Resize(int width, int height) = 0;
    // Serves the engine; true, with the picture in `out`, when a newer picture of the page
    // is ready. The first comes once the page has loaded (an error page for one that does
    // not load); later ones a few times a second, so a page that changes is seen to.
    [[nodiscard]] virtual bool TakePicture(Image& out) = 0;
    // The page has finished loading (or failed to and shows the engine's error page).
    [[nodiscard]] virtual bool Loaded() const = 0;
    // The engine's process that draws the page has ended (it could not start here, or
    // crashed): no picture will come.
    [[nodiscard]] virtual bool Failed() const = 0;
    // The wheel scrolls the page by this many notches (positive: down).
    virtual void Scroll(int notches) = 0;
    // A click at this point of the page (a link there is followed).
    virtual void Click(int x, int y) = 0;
};

}  // namespace platform
