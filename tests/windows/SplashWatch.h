#pragma once
// What the real-window splash tests share: watching a shown splash until the screen shows
// what is wanted, keeping its screenshot, and the keys and clicks that close it.
#include <cstdint>
#include <functional>
#include <string>

#include "tests/windows/ScreenGrab.h"

namespace bvtest {

// Each channel within 16 of the other's; false for a colour off the screen (-1).
bool Near(int32_t a, int32_t b);
// Watches the shown splash: once its client area shows what `ready` wants (looked at in
// at most `turnLimit` turns of the loop, never by time), keeps a screenshot, checks it and
// closes it as asked.
void Splash_Watch(const std::string& name, const std::function<bool(const RScreenShot&)>& ready,
                  const std::function<void(const RScreenShot&)>& check, const std::function<void(int w, int h)>& close,
                  int turnLimit = 3000);

void Splash_Escape(int, int);
void Splash_ClickAt(int x, int y);
void Splash_Click(int w, int h);
void Splash_CloseButton(int w, int);
void Splash_Nothing(int, int);

}  // namespace bvtest
