#include "graphics/Screenshot.h"

#include "graphics/Device.h"
#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"

std::string Screenshot_NextFileName(const std::string& folder)
{
    for (int n = 100;; ++n) {
        std::string name = platform::Path_Join(folder, "screenshot" + std::to_string(n) + ".png");
        if (!platform::File_Exists(name))
            return name;
    }
}

std::string Screenshot_Save(const std::string& folder)
{
    platform::Image screen;
    if (!GR_D3D_Read_Screen(screen))
        return "";
    // What is on screen is opaque, whatever alpha the drawing left in the back buffer.
    for (size_t i = 3; i < screen.bgra.size(); i += 4)
        screen.bgra[i] = 255;
    TBitmap32 image(screen, false);
    std::string name = Screenshot_NextFileName(folder);
    return BM32_SavePng(&image, name) ? name : "";  // a failure is reported by the save
}
