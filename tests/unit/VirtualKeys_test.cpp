#include "platform/VirtualKeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace blinkora;

TEST(VirtualKeys, KeysOfAStandardPcKeyboard)
{
    const struct {
        unsigned long keysym;
        unsigned keycode;
        int primary;
        int side;
    } cases[] = {
        {XK_a, 38, 65, 0},          {XK_A, 38, 65, 0},           {XK_z, 52, 90, 0},
        {XK_y, 52, 89, 0},  // a German or Czech layout: the key gives Y, and so does its code
        {XK_1, 10, 49, 0},          {XK_0, 19, 48, 0},           {XK_plus, 21, 187, 0},
        // The Czech number row ("+ 1", "ě 2", … "é 0"): 1 … 0 by position, as on Windows.
        {XK_plus, 10, 49, 0},       {XK_ecaron, 11, 50, 0},      {XK_eacute, 19, 48, 0},
        {XK_scaron, 12, 51, 0},     {XK_uacute, 34, 219, 0},     {XK_F1, 67, 112, 0},
        {XK_F12, 96, 123, 0},       {XK_F24, 0, 135, 0},         {XK_KP_0, 90, 96, 0},
        {XK_KP_9, 81, 105, 0},      {XK_KP_Home, 79, 36, 0},     {XK_KP_Enter, 104, 13, 0},
        {XK_KP_Add, 86, 107, 0},    {XK_Return, 36, 13, 0},      {XK_Escape, 9, 27, 0},
        {XK_space, 65, 32, 0},      {XK_Tab, 23, 9, 0},          {XK_BackSpace, 22, 8, 0},
        {XK_Caps_Lock, 66, 20, 0},  {XK_Num_Lock, 77, 144, 0},   {XK_Scroll_Lock, 78, 145, 0},
        {XK_Pause, 127, 19, 0},     {XK_Print, 107, 44, 0},      {XK_Super_L, 133, 91, 0},
        {XK_Super_R, 134, 92, 0},   {XK_Menu, 135, 93, 0},       {XK_Left, 113, 37, 0},
        {XK_Down, 116, 40, 0},      {XK_Insert, 118, 45, 0},     {XK_Delete, 119, 46, 0},
        {XK_Prior, 112, 33, 0},     {XK_Shift_L, 50, 16, 160},   {XK_Shift_R, 62, 16, 161},
        {XK_Control_L, 37, 17, 162}, {XK_Control_R, 105, 17, 163}, {XK_Alt_L, 64, 18, 164},
        {XK_ISO_Level3_Shift, 108, 18, 165}, {XK_semicolon, 47, 186, 0}, {XK_minus, 20, 189, 0},
        {XK_slash, 61, 191, 0},     {XK_grave, 49, 192, 0},      {XK_apostrophe, 48, 222, 0},
        {XK_less, 94, 188, 0},      {0x1234567, 94, 226, 0},     {XF86XK_AudioMute, 121, 173, 0},
        {XF86XK_AudioPlay, 172, 179, 0}, {XF86XK_Back, 166, 166, 0}, {XF86XK_Calculator, 148, 183, 0},
        {0x1234567, 200, 0, 0},
    };
    for (const auto& c : cases) {
        const VirtualKeys vk = VirtualKeysFromX(c.keysym, c.keycode);
        EXPECT_EQ(vk.primary, c.primary) << std::hex << c.keysym;
        EXPECT_EQ(vk.side, c.side) << std::hex << c.keysym;
    }
}

TEST(VirtualKeys, MouseButtons)
{
    EXPECT_EQ(VirtualKeyFromButton(1), 1);
    EXPECT_EQ(VirtualKeyFromButton(3), 2);
    EXPECT_EQ(VirtualKeyFromButton(2), 4);
    EXPECT_EQ(VirtualKeyFromButton(8), 5);
    EXPECT_EQ(VirtualKeyFromButton(9), 6);
    for (unsigned wheel : {4u, 5u, 6u, 7u}) EXPECT_EQ(VirtualKeyFromButton(wheel), 0);
}
