#include "VirtualKeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace blinkora {
namespace {

struct Entry {
    unsigned long keysym;
    int primary;
    int side;
};

const Entry kKeysyms[] = {
    {XK_BackSpace, 8, 0},       {XK_Tab, 9, 0},           {XK_ISO_Left_Tab, 9, 0},   {XK_Clear, 12, 0},
    {XK_Return, 13, 0},         {XK_KP_Enter, 13, 0},     {XK_Pause, 19, 0},         {XK_Break, 19, 0},
    {XK_Caps_Lock, 20, 0},      {XK_Escape, 27, 0},       {XK_space, 32, 0},         {XK_KP_Space, 32, 0},
    {XK_Prior, 33, 0},          {XK_Next, 34, 0},         {XK_End, 35, 0},           {XK_Home, 36, 0},
    {XK_Left, 37, 0},           {XK_Up, 38, 0},           {XK_Right, 39, 0},         {XK_Down, 40, 0},
    {XK_Select, 41, 0},         {XK_Execute, 43, 0},      {XK_Print, 44, 0},         {XK_Sys_Req, 44, 0},
    {XK_Insert, 45, 0},         {XK_Delete, 46, 0},       {XK_Help, 47, 0},
    {XK_KP_Prior, 33, 0},       {XK_KP_Next, 34, 0},      {XK_KP_End, 35, 0},        {XK_KP_Home, 36, 0},
    {XK_KP_Left, 37, 0},        {XK_KP_Up, 38, 0},        {XK_KP_Right, 39, 0},      {XK_KP_Down, 40, 0},
    {XK_KP_Insert, 45, 0},      {XK_KP_Delete, 46, 0},    {XK_KP_Begin, 12, 0},
    {XK_Super_L, 91, 0},        {XK_Super_R, 92, 0},      {XK_Menu, 93, 0},
    {XK_KP_Multiply, 106, 0},   {XK_KP_Add, 107, 0},      {XK_KP_Separator, 108, 0}, {XK_KP_Subtract, 109, 0},
    {XK_KP_Decimal, 110, 0},    {XK_KP_Divide, 111, 0},   {XK_Num_Lock, 144, 0},     {XK_Scroll_Lock, 145, 0},
    {XK_Shift_L, 16, 160},      {XK_Shift_R, 16, 161},    {XK_Control_L, 17, 162},   {XK_Control_R, 17, 163},
    {XK_Alt_L, 18, 164},        {XK_Alt_R, 18, 165},      {XK_Meta_L, 18, 164},      {XK_Meta_R, 18, 165},
    {XK_ISO_Level3_Shift, 18, 165},
    {XK_semicolon, 186, 0},     {XK_colon, 186, 0},       {XK_equal, 187, 0},        {XK_plus, 187, 0},
    {XK_comma, 188, 0},         {XK_less, 188, 0},        {XK_minus, 189, 0},        {XK_underscore, 189, 0},
    {XK_period, 190, 0},        {XK_greater, 190, 0},     {XK_slash, 191, 0},        {XK_question, 191, 0},
    {XK_grave, 192, 0},         {XK_asciitilde, 192, 0},  {XK_bracketleft, 219, 0},  {XK_braceleft, 219, 0},
    {XK_backslash, 220, 0},     {XK_bar, 220, 0},         {XK_bracketright, 221, 0}, {XK_braceright, 221, 0},
    {XK_apostrophe, 222, 0},    {XK_quotedbl, 222, 0},
    {XF86XK_Back, 166, 0},      {XF86XK_Forward, 167, 0}, {XF86XK_Refresh, 168, 0},  {XF86XK_Stop, 169, 0},
    {XF86XK_Search, 170, 0},    {XF86XK_Favorites, 171, 0}, {XF86XK_HomePage, 172, 0},
    {XF86XK_AudioMute, 173, 0}, {XF86XK_AudioLowerVolume, 174, 0}, {XF86XK_AudioRaiseVolume, 175, 0},
    {XF86XK_AudioNext, 176, 0}, {XF86XK_AudioPrev, 177, 0}, {XF86XK_AudioStop, 178, 0},
    {XF86XK_AudioPlay, 179, 0}, {XF86XK_AudioPause, 179, 0}, {XF86XK_Mail, 180, 0},
    {XF86XK_AudioMedia, 181, 0}, {XF86XK_MyComputer, 182, 0}, {XF86XK_Launch0, 182, 0},
    {XF86XK_Calculator, 183, 0}, {XF86XK_Launch1, 183, 0}, {XF86XK_Sleep, 95, 0},
};

// Positions of the standard evdev keyboard: the number row, the letter rows and the
// punctuation keys, with the codes of the US layout.
int byKeycode(unsigned keycode)
{
    static const char row1[] = "1234567890";
    static const char row2[] = "QWERTYUIOP";
    static const char row3[] = "ASDFGHJKL";
    static const char row4[] = "ZXCVBNM";
    if (keycode >= 10 && keycode <= 19) return row1[keycode - 10];
    if (keycode >= 24 && keycode <= 33) return row2[keycode - 24];
    if (keycode >= 38 && keycode <= 46) return row3[keycode - 38];
    if (keycode >= 52 && keycode <= 58) return row4[keycode - 52];
    switch (keycode) {
    case 20: return 189;
    case 21: return 187;
    case 34: return 219;
    case 35: return 221;
    case 47: return 186;
    case 48: return 222;
    case 49: return 192;
    case 51: return 220;
    case 59: return 188;
    case 60: return 190;
    case 61: return 191;
    case 94: return 226;  // the extra key beside the left Shift
    default: return 0;
    }
}

}  // namespace

VirtualKeys VirtualKeysFromX(unsigned long keysym, unsigned keycode)
{
    // The number row gives 1 … 0 on every layout, as on Windows, whatever its keys'
    // symbols ("+ 1", "ě 2", … on the Czech layout).
    if (keycode >= 10 && keycode <= 19) return {byKeycode(keycode), 0};
    if (keysym >= XK_a && keysym <= XK_z) return {int(keysym - XK_a) + 'A', 0};
    if (keysym >= XK_A && keysym <= XK_Z) return {int(keysym - XK_A) + 'A', 0};
    if (keysym >= XK_0 && keysym <= XK_9) return {int(keysym - XK_0) + '0', 0};
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return {int(keysym - XK_KP_0) + 96, 0};
    if (keysym >= XK_F1 && keysym <= XK_F24) return {int(keysym - XK_F1) + 112, 0};
    for (const auto& e : kKeysyms)
        if (e.keysym == keysym) return {e.primary, e.side};
    return {byKeycode(keycode), 0};
}

int VirtualKeyFromButton(unsigned button)
{
    switch (button) {
    case 1: return VK_LBUTTON;
    case 2: return VK_MBUTTON;
    case 3: return VK_RBUTTON;
    case 8: return VK_XBUTTON1;
    case 9: return VK_XBUTTON2;
    default: return 0;
    }
}

}  // namespace blinkora
