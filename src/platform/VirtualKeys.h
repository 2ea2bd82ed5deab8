#pragma once
// Windows virtual-key codes, which the stored KEY lines are written in, for the keys of a
// standard PC keyboard and the mouse buttons on X11.
#include <cstdint>

namespace blinkora {

inline constexpr int VK_LBUTTON = 1, VK_RBUTTON = 2, VK_MBUTTON = 4, VK_XBUTTON1 = 5, VK_XBUTTON2 = 6;

// A key reports its generic code and, for Shift, Ctrl and Alt, also the code of the left
// or right key (16 and 160/161, 17 and 162/163, 18 and 164/165). 0 stands for none.
struct VirtualKeys {
    int primary = 0;
    int side = 0;
};

// From the key's X keysym (as the layout gives it) or, for keysyms with no code of their
// own (the accented letters of a Czech number row, say), from its position: the X
// keycode of the standard evdev keyboard.
VirtualKeys VirtualKeysFromX(unsigned long keysym, unsigned keycode);

// From an X pointer button: 1 left, 2 middle, 3 right, 8 and 9 back and forward; the
// wheel (4 to 7) is no click and gives 0.
int VirtualKeyFromButton(unsigned button);

}  // namespace blinkora
